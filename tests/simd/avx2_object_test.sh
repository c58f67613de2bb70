#!/usr/bin/env bash
# The AVX2 kernels must never run on a processor without AVX2. A weak or unique symbol (an
# inline function or template instance) that the AVX2 unit defines and another unit of the core
# defines too is one copy the linker keeps for the whole program: were it the AVX2 unit's, every
# caller would run AVX2 instructions. So the AVX2 unit may define no such symbol but data that
# holds no instructions (type descriptions), and it must hold AVX2 instructions itself, or its
# kernels were compiled for less than they claim.
#
#   tests/simd/avx2_object_test.sh NM OBJDUMP OBJECT...   (the core library's objects)
set -euo pipefail
nm=${1:?usage: avx2_object_test.sh NM OBJDUMP OBJECT...}
objdump=${2:?usage: avx2_object_test.sh NM OBJDUMP OBJECT...}
shift 2

avx2=""
others=()
for object in "$@"; do
    if [[ ! -f $object ]]; then
        echo "no object $object" >&2
        exit 1
    fi
    case $object in
    */Avx2.cpp.o) avx2=$object ;;
    *) others+=("$object") ;;
    esac
done
if [[ -z $avx2 ]]; then
    echo "no AVX2 object among the core's objects" >&2
    exit 1
fi

# Weak (W, V), unique (u) and indirect (i) symbols; V is data, and type descriptions
# (_ZTI, _ZTS) hold no instructions.
shared_kinds() {
    "$nm" --defined-only "$@" | awk 'NF == 3 && $2 ~ /^[WVui]$/ && $3 !~ /^_ZT[IS]/ { print $3 }'
}
defined() {
    "$nm" --defined-only "$@" | awk 'NF == 3 { print $3 }'
}
shared=$(comm -12 <(shared_kinds "$avx2" | sort -u) <(defined "${others[@]}" | sort -u))
if [[ -n $shared ]]; then
    echo "The AVX2 unit defines symbols that other units of the core define too; the linker may" >&2
    echo "keep its AVX2 copy for them all:" >&2
    echo "$shared" | c++filt >&2
    exit 1
fi
if [[ $("$objdump" -d --no-show-raw-insn "$avx2" | grep -c '%ymm') == 0 ]]; then
    echo "The AVX2 unit holds no AVX2 instruction: its kernels were not compiled for AVX2" >&2
    exit 1
fi
