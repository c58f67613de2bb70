# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compiler, run by qemu.
# TAGMILL_SYSROOT names the folder the arm64 packages were unpacked into (scripts/test-arm64.sh
# makes it): Qt, GoogleTest and libxlsxwriter come from there, the C and C++ runtimes from the
# compiler's own folder /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The checks CMake compiles read this file again in folders of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAGMILL_SYSROOT)
if(NOT TAGMILL_SYSROOT)
    message(FATAL_ERROR "Set TAGMILL_SYSROOT to the folder holding the arm64 packages")
endif()

set(CMAKE_FIND_ROOT_PATH ${TAGMILL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR}
    ${TAGMILL_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TAGMILL_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TAGMILL_SYSROOT})

# Libraries are found in the sysroot both when linking, for the ones the linked libraries need
# in turn, and when running.
set(tagmill_library_path
    ${TAGMILL_SYSROOT}/usr/lib/aarch64-linux-gnu:${TAGMILL_SYSROOT}/lib/aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${tagmill_library_path}")
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64-static -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=${tagmill_library_path})

# moc and the other build tools are the build machine's own Qt's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
