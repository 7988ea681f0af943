#!/usr/bin/env bash
# Configures and builds into build/ (tests and benchmarks included).
# DUVO_WERROR=ON turns compiler warnings into errors (the test command sets it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# ccache hits survive a clone into another folder.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUVO_WERROR="${DUVO_WERROR:-OFF}" >/dev/null
cmake --build "$here/build" --parallel "$(nproc)"
