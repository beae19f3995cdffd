# The title frames shipped with the program (data/TITLE/, made by the test ShippedTitleFrames)
# are copied into TITLE/ beside the program, where a first start finds them.
file(GLOB PELVORO_TITLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/TITLE/*)
set(PELVORO_TITLE_OUTPUTS)
foreach(src ${PELVORO_TITLE_SOURCES})
  get_filename_component(name ${src} NAME)
  set(out ${CMAKE_BINARY_DIR}/TITLE/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying TITLE/${name}" VERBATIM)
  list(APPEND PELVORO_TITLE_OUTPUTS ${out})
endforeach()
add_custom_target(pelvoro_title_frames ALL DEPENDS ${PELVORO_TITLE_OUTPUTS})
