#!/usr/bin/env bash
# The program's folders include one another one way only: each folder may include the folders
# listed for it and no other, so that no two folders lean on each other and nothing at the
# bottom reaches up to what builds on it. Prints every include that breaks this.
#
#   tests/layers/layers_test.sh SOURCE_DIR
set -euo pipefail
top=${1:?usage: layers_test.sh SOURCE_DIR}
cd "$top"

declare -A allowed=(
    [simd]=""
    [textio]="simd"
    [results]="simd textio"
    [engine]="simd textio results"
    [lists]="simd textio"
    [output]="simd textio results"
    [platform]=""
    [app]=""
    [cli]="simd textio results engine lists output app"
    [shell]="simd textio results engine lists output platform app"
)

failures=0
for folder in "${!allowed[@]}"; do
    [[ -d "$folder" ]] || continue
    while IFS=: read -r file _ line; do
        included=$(sed -E 's|.*#include "([^/"]+)/.*|\1|' <<<"$line")
        [[ "$included" == "$folder" || ! -v "allowed[$included]" ]] && continue
        if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
            echo "$file: $folder/ may not include $included/: $line"
            failures=$((failures + 1))
        fi
    done < <(grep -rnE '^#include "[^/"]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
if ((failures > 0)); then
    echo "$failures includes against the folders' order"
    exit 1
fi
echo "Every folder includes only the folders below it."
