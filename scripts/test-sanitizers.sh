#!/usr/bin/env bash
# The sanitizer runs; run them before an issue ends. CI runs the ordinary build
# only, to stay well inside its time.
#
#   scripts/test-sanitizers.sh [ctest arguments]
#     AddressSanitizer and UndefinedBehaviorSanitizer: builds into
#     build-sanitize/ (benchmarks left out; the data generator the upgrade tests
#     use is built) and runs every test offscreen.
#
#   scripts/test-sanitizers.sh --thread [--all] [ctest arguments]
#     ThreadSanitizer, which cannot be combined with AddressSanitizer: builds
#     into build-tsan/ (Debug, benchmarks left out) and runs the tests of the
#     code that runs threads: exchange (the reception's checks) and reports (the
#     pivot table's rebuild). With --all it builds and runs every test. A race
#     fails its test (exit code 66) with both stacks in the test's output.
#     scripts/tsan.supp lists what is left out of the reports, and why.
#
# JOBS=<n> sets how many compilations and tests run at once (default: every core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
hilos=0
todo=0
if [[ ${1:-} == --thread ]]; then
  hilos=1
  shift
  if [[ ${1:-} == --all ]]; then
    todo=1
    shift
  fi
fi
"$here/scripts/install-deps.sh"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen

if [[ $hilos == 0 ]]; then
  cmake -S "$here" -B "$here/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DDUVO_SANITIZE=ON -DDUVO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$here/build-sanitize" --parallel "$jobs"
  # Qt keeps some allocations until the process ends; leaks are not what this run checks.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd "$here/build-sanitize"
  ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@"
  exit
fi

b="$here/build-tsan"
cmake -S "$here" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DDUVO_SANITIZE_THREAD=ON -DDUVO_BUILD_BENCH=OFF >/dev/null
# die_after_fork=0: Qt starts a program (the Access reader) with a clone that
# shares the parent's memory until the exec; ThreadSanitizer takes it for a fork
# and would otherwise end the test when it next starts a thread. From then on
# it leaves that test's starting thread unchecked (each test runs in a process
# of its own).
export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp die_after_fork=0 second_deadlock_stack=1"
if [[ $todo == 1 ]]; then
  cmake --build "$b" --parallel "$jobs"
  cd "$b"
  ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"
  exit
fi
# The test programs bring what they need (the Access reader, the kill tests' children).
cmake --build "$b" --parallel "$jobs" --target test_exchange test_reports
fallo=0
for carpeta in exchange reports; do
  (cd "$b/tests/$carpeta" && ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@") || fallo=1
done
exit $fallo
