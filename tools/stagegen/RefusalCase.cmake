# Sets one member of a copy of the description to a value it cannot build with (MEMBER is the member's
# path, its keys and indices joined by "/"; VALUE is JSON), runs the generator, and passes only when it
# refuses with the expected message and leaves the destination unwritten.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${DESCRIPTION}/" DESTINATION "${WORK}/description")
file(READ "${WORK}/description/${FILE}" text)
string(REPLACE "/" ";" path "${MEMBER}")
string(JSON text SET "${text}" ${path} "${VALUE}")
file(WRITE "${WORK}/description/${FILE}" "${text}")
execute_process(COMMAND "${STAGEGEN}" "${WORK}/description" "${WORK}/stage" RESULT_VARIABLE made
                ERROR_VARIABLE said)
if(made EQUAL 0)
  message(FATAL_ERROR "the generator built a broken description")
endif()
string(FIND "${said}" "${EXPECT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECT}\", got: ${said}")
endif()
if(EXISTS "${WORK}/stage")
  message(FATAL_ERROR "the generator wrote a stage folder for a refused description")
endif()
message(STATUS "refused: ${said}")
