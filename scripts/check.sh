#!/usr/bin/env bash
# The quick loop while working: builds the release build in build/ and runs the tests that the
# change can touch, on this machine only. The full test command (scripts/test.sh, and .ci/run)
# is still the one to pass before a change lands.
#
#   scripts/check.sh          the files changed and not yet committed
#   scripts/check.sh REV      the files changed since REV (a commit, a branch, HEAD~3), committed
#                             or not
#   scripts/check.sh --all    every test of the release build
#
# A change to the core (the engine, the readers, the vector layer, the results) can touch every
# program, so it runs every test but the package's; a change to one folder's tests runs that
# folder's test program; a change only to documents or benchmarks builds and runs none; anything
# else (a build file, a helper header the tests share), or no change at all, runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# The CTest labels (test programs, and a few more) that a change to PATH can touch; "all" when
# that cannot be told.
labels_for() {
    case $1 in
    *.md | docs/* | bench/* | tests/emulation/*) ;;
    fuzz/*) echo fuzz ;;
    examples/*) echo cli_tests ;;
    tests/layers/*) echo layers ;;
    tests/install/* | packaging/*) echo package ;;
    tests/reference/*.cpp) echo reference_tests textio_tests engine_tests cli_tests ;;
    tests/*/*.cpp | tests/*/*.sh) echo "${1#tests/}" | sed 's|/.*|_tests|' ;;
    engine/* | textio/* | simd/* | results/* | app/*)
        echo simd_tests textio_tests reference_tests engine_tests results_tests cli_tests \
            lists_tests output_tests shell_tests layers ;;
    lists/*) echo lists_tests cli_tests shell_tests layers ;;
    output/*) echo output_tests cli_tests shell_tests layers ;;
    cli/*) echo cli_tests layers ;;
    shell/* | platform/*) echo shell_tests layers ;;
    *) echo all ;;
    esac
}

case ${1:-} in
--all) changed=(everything) ;;
'') mapfile -t changed < <(git -C "$top" diff --name-only HEAD; git -C "$top" ls-files --others --exclude-standard) ;;
*) mapfile -t changed < <(git -C "$top" diff --name-only "$1"; git -C "$top" ls-files --others --exclude-standard) ;;
esac
[[ ${#changed[@]} -gt 0 ]] || changed=(everything)

labels=()
for path in "${changed[@]}"; do
    read -r -a more <<<"$(labels_for "$path")"
    labels+=("${more[@]}")
done
mapfile -t labels < <(printf '%s\n' "${labels[@]}" | sort -u | grep -v '^$' || true)

"$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
if [[ " ${labels[*]} " == *" all "* ]]; then
    echo "check: every test"
    ctest --test-dir "$top/build" --output-on-failure -j 2
elif [[ ${#labels[@]} -eq 0 ]]; then
    echo "check: built; nothing changed that a test looks at"
elif [[ " ${labels[*]} " == *" fuzz "* && ${#labels[@]} -eq 1 ]]; then
    echo "check: the fuzz targets run in the sanitizer build: scripts/sanitize.sh"
else
    echo "check: the tests labelled ${labels[*]}"
    pattern=$(IFS='|'; echo "^(${labels[*]})$")
    ctest --test-dir "$top/build" --output-on-failure -j 2 -L "$pattern"
fi
