#!/bin/sh
# Runs a compile through ccache (the compiler launcher of CMakeLists.txt).
# ccache makes the paths of a command line that lie in the checkout relative before it hashes
# them, so that a clone in another folder hits the cache another filled; the paths CMake passes
# behind -Xclang (the precompiled headers) it leaves alone. They all lie in the build folder, the
# folder every compile runs in, so they are made relative here.
# The precompiled headers are cached only when ccache may ignore the macros they define and the
# times of the headers the build has just made.
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_ctime,include_file_mtime
export CCACHE_SLOPPINESS
ccache=$1
shift
here=$(pwd)/
for arg; do
  shift
  case $arg in
    "$here"*) arg=${arg#"$here"} ;;
  esac
  set -- "$@" "$arg"
done
exec "$ccache" "$@"
