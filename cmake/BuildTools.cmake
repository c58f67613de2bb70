# Faster builds with what the machine has, neither of which changes what is built: ccache in
# front of the compiler, and mold, else lld, in place of the system's linker. The targets with
# many units precompile the headers most of them include (target_precompile_headers), for clang
# only: GCC's precompiled headers are large enough that loading one into every unit took longer
# than parsing the headers (a release build from scratch, 403 s with them, 368 s without).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
find_program(TAGMILL_CCACHE ccache)
if(TAGMILL_CCACHE)
    # Paths below the sources are hashed relative to them and the build folder is left out of
    # the hash, so that another clone of the same sources finds what this one compiled. The
    # headers a unit read are taken from the compiler's own list of them (depend mode), where
    # running the preprocessor first would add a sixth to every unit an empty cache compiles.
    # Precompiled headers are cached too once ccache may leave aside the macros and times that
    # they hold, and the times of the files that they are made of: each is hashed whole instead.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${TAGMILL_CCACHE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Else a cached precompiled header would name the times of the headers it was made of.
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()

include(CheckLinkerFlag)
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} TAGMILL_LINKS_WITH_${linker})
    if(TAGMILL_LINKS_WITH_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
