# Read by CTest before it runs a test (the source folder's
# TEST_INCLUDE_FILES): every test of the run uses the BLAS library's AVX2
# kernels where the processor has them. The library picks its kernels by the
# processor as it loads, and its AVX-512 kernels sum in another order, so
# that results compared with references to the last digit, and cases that
# are exactly singular only when summed in that order, would depend on the
# machine. A processor without AVX2 keeps the library's own choice (the AVX2
# kernels would stop it), and so does a run that names a kernel itself.
if(DEFINED ENV{OPENBLAS_CORETYPE})
  return()
endif()
file(STRINGS /proc/cpuinfo tamrix_cpu_flags REGEX "^flags" LIMIT_COUNT 1)
if(tamrix_cpu_flags MATCHES " avx2( |$)" AND tamrix_cpu_flags MATCHES " fma( |$)")
  set(ENV{OPENBLAS_CORETYPE} Haswell)
endif()
