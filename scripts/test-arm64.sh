#!/usr/bin/env bash
# Cross-builds tagmill-cli and the tests that need no window for 64-bit ARM in build-arm64/, and
# runs the tests there under qemu.
#
# The arm64 libraries are Debian's, unpacked into build-arm64/sysroot rather than installed:
# installing a library for a second architecture makes apt move the amd64 copy to the very same
# version, and Qt's development package would bring its whole window stack along.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-arm64
sysroot=$build/sysroot

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${as_root[@]}" dpkg --add-architecture arm64
    "${as_root[@]}" apt-get update -q
fi
"$top/scripts/deps.sh" g++-aarch64-linux-gnu qemu-user-static

# Headers, CMake files and link libraries (zlib's for libxlsxwriter), without what they depend
# on; qmake6 holds the platform header of Qt's compiler settings (mkspecs).
development=(qt6-base-dev qmake6 libgtest-dev libgmock-dev libxlsxwriter-dev zlib1g-dev)
# The libraries the programs link, with all they need but the C and C++ runtimes, which come
# with the cross compiler.
linked=(libqt6core6:arm64 libqt6test6:arm64 libxlsxwriter4:arm64)
mapfile -t needed < <(
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${linked[@]}" |
        grep -E '^[a-z0-9.+-]+:arm64$' |
        grep -vE '^(libc6|libgcc-s1|libstdc\+\+6|gcc-12-base):' |
        sort -u
)
packages=("${development[@]/%/:arm64}" "${needed[@]}")

# Unpacked again only when the list of packages changes.
if [[ "$(cat "$sysroot/packages" 2>/dev/null)" != "${packages[*]}" ]]; then
    rm -rf "$sysroot" "$build/debs"
    mkdir -p "$sysroot" "$build/debs"
    (cd "$build/debs" && apt-get download -q "${packages[@]}")
    for deb in "$build/debs"/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
    done
    echo "${packages[*]}" >"$sysroot/packages"
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGMILL_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" -DTAGMILL_SYSROOT="$sysroot" \
    -DTAGMILL_CLI_ONLY=ON
cmake --build "$build" -j 2
ctest --test-dir "$build" --output-on-failure -j 2
