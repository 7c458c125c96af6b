# Regenerates the stage folder into the build tree and fails unless it is byte for byte the committed one.
execute_process(COMMAND "${STAGEGEN}" "${DESCRIPTION}" "${OUT}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "stagegen failed")
endif()
execute_process(COMMAND diff -r --brief "${COMMITTED}" "${OUT}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "resources/stage differs from what the generator makes: run "
                      "build/tools/stagegen/stagegen tools/stagegen/description resources/stage")
endif()
