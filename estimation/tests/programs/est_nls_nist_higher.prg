' warns: Convergence not achieved after 500 iterations
' The NIST StRD nonlinear least-squares problems of higher difficulty, each
' from both certified starts with the default options (_nist_check). MGH10
' from start 1 (2, 400000, 25000) first drives C(1) below 1E-47 while C(2)
' stays near 4E5 and C(3) falls to about 3,300, then follows a long curved
' valley back: about 1,000 iterations, so the default limit of 500 ends it
' short and says so; with a limit of 2,000 it reaches the certified values.
wfcreate u 1
include _nist_check
include _nist_mgh09
include _nist_thurber
include _nist_boxbod
include _nist_ratkowsky2
include _nist_mgh10
include _nist_eckerle4
include _nist_ratkowsky3
include _nist_bennett5

call nist_both("mgh09")
call nist_both("thurber")
call nist_both("boxbod")
call nist_both("ratkowsky2")
call nist_unreached("mgh10", 1)
call nist_fit_with("mgh10", 1, "m=2000")
call nist_fit("mgh10", 2)
call nist_both("eckerle4")
call nist_both("ratkowsky3")
call nist_both("bennett5")
call nist_report
