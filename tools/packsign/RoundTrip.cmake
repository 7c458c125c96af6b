# Runs packsign from keys to kept packs: a test catalogue of two packs made from the stage folder's
# characters verifies and both are kept; then one file of a copy grows by a byte and that pack is
# refused for its size while the kept ones stay as they were.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/keep")

function(run expect_status)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expect_status)
    message(FATAL_ERROR "${ARGN}\nexited ${status}, expected ${expect_status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(0 "${PACKSIGN}" keys "${WORK}/secret.key" "${WORK}/public.key")
run(0 "${PACKSIGN}" pack "${STAGE}" "${WORK}/packs" forest 1 fox:Fox:Tilki)
run(0 "${PACKSIGN}" pack "${STAGE}" "${WORK}/packs" wyrms 3 "dragon_young:Young dragon:Genç ejderha"
    --licensed "Wyrm Works" 2030-12-31)
run(0 "${PACKSIGN}" catalog "${WORK}/secret.key" test "${WORK}/catalog.json" "${WORK}/packs/forest/1"
    "${WORK}/packs/wyrms/3")
run(1 "${PACKSIGN}" verify "${WORK}/public.key" "${WORK}/catalog.json" "${WORK}/packs" "${WORK}/keep")
if(NOT out STREQUAL "catalog refused: catalog.test\n")
  message(FATAL_ERROR "a test catalogue passed without being allowed: ${out}")
endif()
run(0 "${PACKSIGN}" verify "${WORK}/public.key" "${WORK}/catalog.json" "${WORK}/packs" "${WORK}/keep" --test)
if(NOT out STREQUAL "kept forest 1\nkept wyrms 3\n")
  message(FATAL_ERROR "unexpected verification: ${out}")
endif()
file(SHA256 "${STAGE}/assets/fox/fox.glb" shipped)
file(SHA256 "${WORK}/keep/forest/1/fox/fox.glb" kept)
if(NOT shipped STREQUAL kept)
  message(FATAL_ERROR "the kept model differs from the one packed")
endif()

# The same packs again: kept already, nothing replaced.
run(1 "${PACKSIGN}" verify "${WORK}/public.key" "${WORK}/catalog.json" "${WORK}/packs" "${WORK}/keep" --test)
if(NOT out STREQUAL "refused forest 1: keep.exists\nrefused wyrms 3: keep.exists\n")
  message(FATAL_ERROR "kept packs were not protected: ${out}")
endif()

file(MAKE_DIRECTORY "${WORK}/keep2")
file(APPEND "${WORK}/packs/wyrms/3/dragon_young/zones.json" " ")
run(1 "${PACKSIGN}" verify "${WORK}/public.key" "${WORK}/catalog.json" "${WORK}/packs" "${WORK}/keep2" --test)
if(NOT out STREQUAL "kept forest 1\nrefused wyrms 3: file.size\n")
  message(FATAL_ERROR "a grown file was not refused for its size: ${out}")
endif()
file(GLOB left LIST_DIRECTORIES true "${WORK}/keep2/*")
if(NOT left STREQUAL "${WORK}/keep2/forest")
  message(FATAL_ERROR "a refused pack left something behind: ${left}")
endif()
