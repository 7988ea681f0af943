#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# (benchmarks left out; the data generator the upgrade tests use is built) and
# runs every test offscreen. Run it before an issue ends; CI runs the ordinary
# build only, to stay well inside its time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DDUVO_SANITIZE=ON -DDUVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-sanitize" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations until the process ends; leaks are not what this run checks.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$here/build-sanitize"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
