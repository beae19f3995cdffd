# How the sanitized tree is kept quick to build from an empty compiler cache on a small machine.
#
# pelvoro_driving_code(<target>)
#   For the programs that only drive the program's code (the test programs, the headless driver,
#   the benchmarks): in the sanitized tree their own sources are compiled without optimisation
#   and without the fuzzer's coverage hooks. The code under test keeps every flag of the tree;
#   only the test bodies change, and -O1's inliner spent most of the build's processor time on
#   their long runs of assertions. No fuzz target links these objects, so none reads their
#   coverage. Sanitizer checks stay on in every object.
function(pelvoro_driving_code target)
  if(NOT PELVORO_SANITIZE)
    return()
  endif()
  get_target_property(opts ${target} COMPILE_OPTIONS)
  if(opts)
    list(REMOVE_ITEM opts -fsanitize=fuzzer-no-link)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${opts}")
  endif()
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# pelvoro_precompile(<target> [QT] [TEST])
#   Parses the headers nearly every file of <target> includes once for all targets of its kind:
#   the standard library's for the layer libraries, and Qt's too for the qt/ parts (QT), and
#   GoogleTest's for the test programs (TEST). The first target of a kind makes the precompiled
#   header, the others reuse it: every target of a kind is compiled with the same options (a
#   test program may have more of Qt's module macros than the first, which the compiler allows).
#   Only system headers, named with angle brackets, so that the header the build writes is the
#   same in every build; the project's own headers change too often to be worth it. Qt's headers never go into a library below the qt/ parts
#   (their `emit` and `slots` macros would change its code).
set(PELVORO_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory>
    <optional> <string> <string_view> <unordered_map> <utility> <vector>)
set(PELVORO_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout>
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPlainTextEdit> <QPointer> <QPushButton>
    <QString> <QTabWidget> <QTimer> <QVBoxLayout> <QWidget>)
set(PELVORO_PCH_TEST <filesystem> <fstream> <gtest/gtest.h> <QTest> <QToolButton> <QAction> <QMenu>
    <QMdiSubWindow>)
function(pelvoro_precompile target)
  cmake_parse_arguments(ARG "QT;TEST" "" "" ${ARGN})
  set(kind STD)
  set(headers ${PELVORO_PCH_STD})
  if(ARG_QT OR ARG_TEST)
    set(kind QT)
    list(APPEND headers ${PELVORO_PCH_QT})
  endif()
  if(ARG_TEST)
    set(kind TEST)
    list(APPEND headers ${PELVORO_PCH_TEST})
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The precompiled header then holds no times of the headers it was made from: made again in
    # the same build folder it is the same file, and the compiles using it hit the cache.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  get_property(donor GLOBAL PROPERTY PELVORO_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY PELVORO_PCH_DONOR_${kind} ${target})
  endif()
endfunction()
