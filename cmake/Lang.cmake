# The language files are kept as UTF-8 fragments, one per area of the program, under
# lang/<language>/; the build joins each language's fragments in name order and converts
# them to code page 932 as Lang/<Language>.ms9 beside the program.
set(PELVORO_LANG_OUTPUTS)
foreach(pair "ja;Japanese" "en;English")
  list(GET pair 0 code)
  list(GET pair 1 name)
  file(GLOB frags CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lang/${code}/*.txt)
  if(frags)
    list(SORT frags)
    set(out ${CMAKE_BINARY_DIR}/Lang/${name}.ms9)
    # The list goes to the script with '|' between the names: a ';' would end the shell command.
    string(REPLACE ";" "|" frag_arg "${frags}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFRAGS=${frag_arg}" -P ${CMAKE_SOURCE_DIR}/cmake/MakeLang.cmake
      DEPENDS ${frags} ${CMAKE_SOURCE_DIR}/cmake/MakeLang.cmake
      COMMENT "Building Lang/${name}.ms9" VERBATIM)
    list(APPEND PELVORO_LANG_OUTPUTS ${out})
  endif()
endforeach()
add_custom_target(pelvoro_lang ALL DEPENDS ${PELVORO_LANG_OUTPUTS})
