# Replays every file of a fuzz target's regressions folder through the target, at test time
# (a file added there needs no new configure). A folder that is empty or missing passes: the
# target still has to start and run one empty input.
#   cmake -DTARGET=<fuzz program> -DDIR=<folder> -P RunRegressions.cmake
file(GLOB inputs LIST_DIRECTORIES false "${DIR}/*")
list(FILTER inputs EXCLUDE REGEX "/README[^/]*$")
if(NOT inputs)
  set(empty "${CMAKE_CURRENT_BINARY_DIR}/fuzz-regressions-empty-input")
  file(WRITE "${empty}" "")
  set(inputs "${empty}")
endif()
list(LENGTH inputs count)
message(STATUS "replaying ${count} input(s) from ${DIR}")
execute_process(COMMAND "${TARGET}" -timeout=30 -rss_limit_mb=2048 ${inputs} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed on an input of ${DIR}")
endif()
