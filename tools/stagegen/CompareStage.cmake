# Regenerates the stage folder into the build tree and fails unless it is byte for byte the committed one.
execute_process(COMMAND "${STAGEGEN}" "${DESCRIPTION}" "${OUT}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "stagegen failed")
endif()
# The web stage's page is served from the folder it draws, but it is written by hand, not generated.
execute_process(COMMAND diff -r --brief -x index.html -x loader.js -x stage.css -x stage.js
                        "${COMMITTED}" "${OUT}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "resources/stage differs from what the generator makes: run "
                      "build/tools/stagegen/stagegen tools/stagegen/description resources/stage")
endif()
