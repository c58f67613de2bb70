#!/usr/bin/env bash
# Builds the tests that start threads with clang under ThreadSanitizer in build-tsan/, and runs
# them there (the CTest label "threads"); then the release build's tests that start tagmill-cli
# through QProcess (label "cli"), against this build's tagmill-cli. Any report, in a test or in
# a tagmill-cli a test starts, fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Optimised as released, which runs the tests fastest (-O1 built a quarter faster and ran them a
# third slower); a report needs only files and lines, which line tables give at a fraction of the
# size and link time of full debug information.
sanitizer_flags="-O2 -gline-tables-only -DNDEBUG"
# split_run_test needs GNU parallel.
"$top/scripts/deps.sh" clang parallel
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-tsan" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAGMILL_WERROR=ON -DTAGMILL_TSAN=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizer_flags"
cmake --build "$top/build-tsan" --target threaded_tests
"$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# Each report goes to a file of its own, shown at the end, and ends its program with 66: a
# tagmill-cli run by a test may have its standard error read and dropped by that test.
reports=$top/build-tsan/tsan-reports
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:log_path=$reports/report:suppressions=$top/scripts/tsan.supp"
status=0
ctest --test-dir "$top/build-tsan" -L "^threads$" --output-on-failure -j 2 || status=$?
TAGMILL_CLI_UNDER_TEST=$top/build-tsan/bin/tagmill-cli \
    ctest --test-dir "$top/build" -L "^cli$" --output-on-failure -j 2 || status=$?
if compgen -G "$reports/report*" >/dev/null; then
    cat "$reports"/report*
    echo "ThreadSanitizer reports: $reports" >&2
    exit 1
fi
exit "$status"
