' The NIST StRD nonlinear least-squares problems of lower difficulty, each
' from both certified starts with the default options (_nist_check).
wfcreate u 1
include _nist_check
include _nist_misra1a
include _nist_chwirut2
include _nist_chwirut1
include _nist_lanczos3
include _nist_gauss1
include _nist_gauss2
include _nist_danielwood
include _nist_misra1b

call nist_both("misra1a")
call nist_both("chwirut2")
call nist_both("chwirut1")
call nist_both("lanczos3")
call nist_both("gauss1")
call nist_both("gauss2")
call nist_both("danielwood")
call nist_both("misra1b")
call nist_report
