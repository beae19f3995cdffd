# Runs the stroke-font generator again and compares its output with the font the build made:
# the generator must give the same bytes every time.
execute_process(COMMAND ${GEN} ${FONT} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${rc}")
endif()
file(SHA256 ${OUT} again)
file(SHA256 ${REF} built)
file(REMOVE ${OUT})
if(NOT again STREQUAL built)
  message(FATAL_ERROR "the generator gave different bytes on a second run")
endif()
