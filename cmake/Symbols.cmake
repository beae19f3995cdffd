# The symbol files shipped with the program (data/SYMBOL/, made by the test ShippedSymbols)
# are copied into SYMBOL/ beside the program, where a first start finds them.
file(GLOB PELVORO_SYMBOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/SYMBOL/*)
set(PELVORO_SYMBOL_OUTPUTS)
foreach(src ${PELVORO_SYMBOL_SOURCES})
  get_filename_component(name ${src} NAME)
  set(out ${CMAKE_BINARY_DIR}/SYMBOL/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying SYMBOL/${name}" VERBATIM)
  list(APPEND PELVORO_SYMBOL_OUTPUTS ${out})
endforeach()
add_custom_target(pelvoro_symbols ALL DEPENDS ${PELVORO_SYMBOL_OUTPUTS})
