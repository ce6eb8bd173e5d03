# Compiler launcher, linker and warning/sanitizer flags shared by every target.

find_program(TAMRIX_CCACHE ccache)
if(TAMRIX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TAMRIX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAMRIX_CCACHE})
endif()

include(CheckLinkerFlag)
foreach(linker mold lld)
  find_program(TAMRIX_LD_${linker} ld.${linker})
  if(TAMRIX_LD_${linker})
    check_linker_flag(CXX "-fuse-ld=${linker}" TAMRIX_HAS_LD_${linker})
    if(TAMRIX_HAS_LD_${linker})
      add_link_options("-fuse-ld=${linker}")
      break()
    endif()
  endif()
endforeach()

add_compile_options(-Wall -Wextra)

if(TAMRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
