#!/bin/sh
# Runs a compile through ccache (the compiler launcher of CMakeLists.txt).
# ccache makes the paths of a command line that lie in the checkout relative before it hashes
# them, so that a clone in another folder hits the cache another filled; the paths CMake passes
# behind -Xclang (the precompiled headers) it leaves alone. They all lie in the build folder, the
# folder every compile runs in, so they are made relative here.
# A precompiled header itself is never taken from the cache: the compiler records in it the full
# path of the header it was made from and checks that file whenever the header is used, so one
# made in another folder fails the build once that folder is gone. It is made afresh in each
# build folder (a few compiles); the compiles that use it hit the cache as before wherever the
# header came out the same, which within one folder it always does.
# The compiles that use a precompiled header are cached only when ccache may ignore the macros
# it defines and the times of the headers the build has just made.
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_ctime,include_file_mtime
export CCACHE_SLOPPINESS
ccache=$1
shift
here=$(pwd)/
emits_pch=no
for arg; do
  shift
  case $arg in
    "$here"*) arg=${arg#"$here"} ;;
    -emit-pch) emits_pch=yes ;;
  esac
  set -- "$@" "$arg"
done
if [ "$emits_pch" = yes ]; then
  exec "$@"
fi
exec "$ccache" "$@"
