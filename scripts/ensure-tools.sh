#!/usr/bin/env bash
# Makes sure the tools the build, the tests, the fuzzer and the benchmark
# need are on this machine, installing any that are missing from Debian's
# packages. Safe to run again: it installs nothing that is already there.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd ccache || need+=(ccache)
have_cmd g++ || need+=(g++)
have_cmd clang++ || need+=(clang)
have_cmd clang-format || need+=(clang-format)
have_cmd clang-tidy || need+=(clang-tidy)
have_file /usr/include/gtest/gtest.h || need+=(libgtest-dev)
have_file /usr/include/benchmark/benchmark.h || need+=(libbenchmark-dev)
# The fuzzer runtime of the default clang (the unversioned package follows it).
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
have_cmd mawk || need+=(mawk)
have_cmd valgrind || need+=(valgrind)
have_file /usr/bin/time || need+=(time)
have_cmd dpkg-shlibdeps || need+=(dpkg-dev)
have_cmd man || need+=(man-db)
have_cmd python3 || need+=(python3)
have_cmd shellcheck || need+=(shellcheck)
have_cmd lintian || need+=(lintian)
have_cmd groff || need+=(groff-base)
# The Windows build: the MinGW-w64 cross compiler and Wine to run it.
have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
have_cmd wine || need+=(wine wine64)
# Every other Debian release architecture: Debian's cross compiler for it,
# and qemu-user to run what they build.
have_cmd aarch64-linux-gnu-g++ || need+=(g++-aarch64-linux-gnu)
have_cmd s390x-linux-gnu-g++ || need+=(g++-s390x-linux-gnu)
have_cmd i686-linux-gnu-g++ || need+=(g++-i686-linux-gnu)
have_cmd arm-linux-gnueabihf-g++ || need+=(g++-arm-linux-gnueabihf)
have_cmd arm-linux-gnueabi-g++ || need+=(g++-arm-linux-gnueabi)
have_cmd powerpc64le-linux-gnu-g++ || need+=(g++-powerpc64le-linux-gnu)
have_cmd riscv64-linux-gnu-g++ || need+=(g++-riscv64-linux-gnu)
have_cmd qemu-aarch64 || need+=(qemu-user)
# The Debian packages: debhelper, and build-essential, which every package
# build asks for.
have_cmd dh || need+=(debhelper)
dpkg -s build-essential >/dev/null 2>&1 || need+=(build-essential)

if [ ${#need[@]} -eq 0 ]; then
  echo "ensure-tools: every tool the build, the tests and CI need is here"
else
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

# Wine makes its prefix (~/.wine) on first use, which takes seconds and must
# not happen in two tests at once: made here, once, if it is not there.
if [ ! -f "${WINEPREFIX:-$HOME/.wine}/system.reg" ]; then
  WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
fi
