# The single-stroke font of the vector text is made at build time from the installed
# IPAGothic (fonts-ipafont-gothic) by a generator of our own; no font data is kept in the
# repository. Included before the global sanitizer and coverage options, so the generator is
# a plain optimised program that runs in a few seconds in any build type.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

find_file(PELVORO_IPAGOTHIC NAMES ipag.ttf fonts-japanese-gothic.ttf
  PATHS /usr/share/fonts/opentype/ipafont-gothic /usr/share/fonts/truetype NO_DEFAULT_PATH)
if(NOT PELVORO_IPAGOTHIC)
  message(FATAL_ERROR "IPAGothic (package fonts-ipafont-gothic) is needed to make the stroke font")
endif()

add_executable(pv_strokefont_gen tools/strokefont/GenStrokeFont.cpp)
target_compile_options(pv_strokefont_gen PRIVATE -O2)
target_link_libraries(pv_strokefont_gen PRIVATE PkgConfig::FREETYPE)

set(PELVORO_STROKE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/StrokeFontData.cpp)
add_custom_command(OUTPUT ${PELVORO_STROKE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND pv_strokefont_gen ${PELVORO_IPAGOTHIC} ${PELVORO_STROKE_FONT_CPP}
  DEPENDS pv_strokefont_gen ${PELVORO_IPAGOTHIC}
  COMMENT "Making the single-stroke font from ${PELVORO_IPAGOTHIC}"
  VERBATIM)

# A sheet of sample glyphs (kana, Latin, kanji across both levels) to look at by hand:
# `ninja strokefont_sheet` writes generated/StrokeFontSheet.pgm.
add_custom_target(strokefont_sheet
  COMMAND pv_strokefont_gen ${PELVORO_IPAGOTHIC} ${CMAKE_BINARY_DIR}/generated/StrokeFontSheetData.cpp
          ${CMAKE_BINARY_DIR}/generated/StrokeFontSheet.pgm
  DEPENDS pv_strokefont_gen VERBATIM)
