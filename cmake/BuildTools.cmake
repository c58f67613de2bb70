# Faster builds with what the machine has, neither of which changes what is built: ccache in
# front of the compiler, and mold, else lld, in place of the system's linker.
find_program(TAGMILL_CCACHE ccache)
if(TAGMILL_CCACHE)
    # Paths below the sources are hashed relative to them and the build folder is left out of
    # the hash, so that another clone of the same sources finds what this one compiled.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${TAGMILL_CCACHE})
endif()

include(CheckLinkerFlag)
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} TAGMILL_LINKS_WITH_${linker})
    if(TAGMILL_LINKS_WITH_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
