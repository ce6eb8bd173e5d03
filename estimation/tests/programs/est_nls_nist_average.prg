' The NIST StRD nonlinear least-squares problems of average difficulty, each
' from both certified starts with the default options (_nist_check).
wfcreate u 1
include _nist_check
include _nist_kirby2
include _nist_hahn1
include _nist_nelson
include _nist_mgh17
include _nist_lanczos1
include _nist_lanczos2
include _nist_gauss3
include _nist_misra1c
include _nist_misra1d
include _nist_roszman1
include _nist_enso

call nist_both("kirby2")
call nist_both("hahn1")
call nist_both("nelson")
call nist_both("mgh17")
call nist_both("lanczos1")
call nist_both("lanczos2")
call nist_both("gauss3")
call nist_both("misra1c")
call nist_both("misra1d")
call nist_both("roszman1")
call nist_both("enso")
call nist_report
