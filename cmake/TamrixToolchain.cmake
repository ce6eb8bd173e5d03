# Compiler launcher, linker, debug paths and warning/sanitizer flags shared by
# every target.

# ccache, set up so that a clone in any folder reuses the compilations of
# earlier builds of the same sources: paths under the source root are hashed
# relative to it and the compile folder is left out of the hash. The cache
# lives in the user's cache folder unless CCACHE_DIR names another.
find_program(TAMRIX_CCACHE ccache)
if(TAMRIX_CCACHE)
  if(DEFINED ENV{CCACHE_DIR} AND NOT "$ENV{CCACHE_DIR}" STREQUAL "")
    set(tamrix_ccache_default_dir "$ENV{CCACHE_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(tamrix_ccache_default_dir "$ENV{XDG_CACHE_HOME}/tamrix/ccache")
  elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
    set(tamrix_ccache_default_dir "$ENV{HOME}/.cache/tamrix/ccache")
  else()
    set(tamrix_ccache_default_dir "")
  endif()
  set(TAMRIX_CCACHE_DIR "${tamrix_ccache_default_dir}" CACHE PATH
      "Folder of the compiler cache (empty: ccache's own choice)")
  set(TAMRIX_CCACHE_MAX_SIZE "8G" CACHE STRING
      "Size limit written to a new compiler cache folder's ccache.conf")
  set(tamrix_ccache_dir_setting "")
  if(NOT TAMRIX_CCACHE_DIR STREQUAL "")
    set(tamrix_ccache_dir_setting "CCACHE_DIR=${TAMRIX_CCACHE_DIR}")
    # A new cache gets a limit of its own; an existing ccache.conf is the user's.
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${TAMRIX_CCACHE_DIR}"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed AND NOT EXISTS "${TAMRIX_CCACHE_DIR}/ccache.conf")
      file(WRITE "${TAMRIX_CCACHE_DIR}/ccache.conf"
           "# Written by Tamrix's build; edit freely.\nmax_size = ${TAMRIX_CCACHE_MAX_SIZE}\n")
    endif()
  endif()
  # pch_defines and time_macros let ccache cache compilations that use a
  # precompiled header; a clone is built right after checkout, so headers as
  # new as the compilation are expected. The inode cache keeps ccache from
  # hashing the large precompiled headers again for every file.
  set(tamrix_launcher
      env ${tamrix_ccache_dir_setting} "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${TAMRIX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${tamrix_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${tamrix_launcher})
endif()

# Clang stamps the time into a precompiled header, which would keep ccache
# from reusing whatever is compiled with it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Paths in debug information and __FILE__ are written relative to the source
# root, so objects do not depend on the folder of the clone. A build folder
# inside the clone is covered by that; one outside it (the generated unity
# sources, the compile folder) is named "build", since its path from the
# source root would spell out the folders above both.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${CMAKE_BINARY_DIR}" NORMALIZE tamrix_build_inside_source)
if(NOT tamrix_build_inside_source)
  add_compile_options("-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
endif()

include(CheckLinkerFlag)
# lld first: it is always installed with the build's packages, so every
# machine links as CI does. The window module's symbols reach the link as
# --undefined options (cmake/WindowModuleExports.cmake), which mold, GNU ld
# and gold take as well.
foreach(linker lld mold)
  find_program(TAMRIX_LD_${linker} ld.${linker})
  if(TAMRIX_LD_${linker})
    check_linker_flag(CXX "-fuse-ld=${linker}" TAMRIX_HAS_LD_${linker})
    if(TAMRIX_HAS_LD_${linker})
      add_link_options("-fuse-ld=${linker}")
      # lld writes its output through a mapping of the file, which leaves
      # the file in the page cache as single pages: a program run from it
      # until the cache drops it takes more page faults than one run from
      # the same bytes written plainly, as an install's copy is (an empty
      # batch run of the program 0.8 ms longer, 460 faults against 430).
      if(linker STREQUAL "lld")
        add_link_options("LINKER:--no-mmap-output-file")
      endif()
      break()
    endif()
  endif()
endforeach()

add_compile_options(-Wall -Wextra)

# Undefined behaviour stops a sanitized build of GCC at a trap instruction,
# which AddressSanitizer reports with its stack (platform/sys/
# sanitizer_defaults.h), in place of a call of the undefined-behaviour
# runtime with a record of the check: those records are most of such a
# build's data, and the leak check at each program's end reads them all
# (about two thirds of the time of a short program of the suite).
option(TAMRIX_UB_TRAPS "Report undefined behaviour through a trap and AddressSanitizer's stack" ON)

# GCC's undefined-behaviour set leaves out a float or double converted to an
# integer that cannot hold it, which outside files and option texts reach.
if(TAMRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # With the checks compiled to traps nothing calls the undefined-behaviour
  # runtime, and GCC links it only without the flag: each start of a program
  # then neither loads it nor has the leak check read its data (megabytes of
  # zeros) at the exit.
  if(TAMRIX_UB_TRAPS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fsanitize-undefined-trap-on-error)
    add_link_options(-fsanitize-undefined-trap-on-error)
  endif()
  # The sanitizer writes the names of the files it compiles into its
  # objects past the prefix maps; cmake/relative-source-compile writes them
  # from the build folder, so that no installed file names the clone or the
  # build folder, with the compiler cache or without it.
  if(tamrix_build_inside_source)
    file(RELATIVE_PATH tamrix_source_from_build "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
    string(REGEX REPLACE "/$" "" tamrix_source_from_build "${tamrix_source_from_build}")
  else()
    set(tamrix_source_from_build tamrix-source)
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/${tamrix_source_from_build}" SYMBOLIC)
  endif()
  set(tamrix_cached uncached)
  if(TAMRIX_CCACHE)
    set(tamrix_cached cached)
  endif()
  set(tamrix_relative_sources ${PROJECT_SOURCE_DIR}/cmake/relative-source-compile ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR} ${tamrix_source_from_build} ${tamrix_cached})
  set(CMAKE_C_COMPILER_LAUNCHER ${tamrix_relative_sources} ${CMAKE_C_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${tamrix_relative_sources} ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
