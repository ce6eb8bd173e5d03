' The maximisers at the default tolerance on the problems of one table of
' (problem, start, method): where a run says "Convergence achieved" its log
' likelihood holds 1e-8 and its coefficients 1e-6 of the maximum that R's
' own estimators reach, polished by Newton steps (data/
' make_ml_maxima_reference.R: glm.nb, glm, tobit, polr, survreg, and NIST's
' certified Eckerle4; statsmodels' local level and trend in
' data/make_sspace_reference.py and make_sspace_airmiles_nhtemp.py; the
' ARCH likelihoods written out in data/make_arch_maxima_reference.R; the
' fixed point of FIML's iterated instrumental variables of
' data/make_fiml_reference.py, checked by data/check_fiml_scipy.py); where
' the start leads to no maximum the run says so and never claims it. A
' zero gradient where minus the Hessian is singular (a variance driven to
' nothing, a peak driven off the data) is no maximum: the iterations go on
' from a higher point beside it or end "Failure to improve" with the
' reason. Starts with variances far too small move.
include ../../../lang/tests/programs/_fn_checks
include _ml_convergence_cases
include _ml_maxima_reference

' The NB2 count model (dispersion log eta^2), from the default start.
pageselect bio
%nb = "ref_nb_c1 ref_nb_c2 ref_nb_c3 ref_nb_c4 ref_nb_c5 ref_nb_c6 ref_nb_c7"
call eqreaches("enb", "equation enb.count(d=b) art c fem mar kid5 phd ment", ref_nb_ll, %nb, 1e-6)
call eqreaches("enb", "equation enb.count(d=b, b) art c fem mar kid5 phd ment", ref_nb_ll, %nb, 1e-6)
' The Poisson GLM of the same counts by each of its methods: BHHH's outer
' product stopped at 9e-5 of C(5) once.
%po = "ref_pois_c1 ref_pois_c2 ref_pois_c3 ref_pois_c4 ref_pois_c5 ref_pois_c6"
for %m marquardt newton irls bhhh
  call eqreaches("epo", "equation epo.glm(family=poisson, estmethod=" + %m + ") art c fem mar kid5 phd ment", ref_pois_ll, %po, 1e-6)
next

' The Tobit of hours worked.
pageselect psid
%tb = "ref_tobit_c1 ref_tobit_c2 ref_tobit_c3 ref_tobit_c4 ref_tobit_c5 ref_tobit_c6 ref_tobit_c7 ref_tobit_c8 ref_tobit_c9"
call eqreaches("etb", "equation etb.censored hours c nwifeinc educ exper exper^2 age kidslt6 kidsge6", ref_tobit_ll, %tb, 1e-6)

' The ordered probit of housing satisfaction: slopes, then the limits.
pageselect housing
%op = "ref_op_c1 ref_op_c2 ref_op_c3 ref_op_c4 ref_op_c5 ref_op_c6 ref_op_c7 ref_op_c8"
call eqreaches("eop", "equation eop.ordered sat inflm inflh tapt tatr tter conth", ref_op_ll, %op, 1e-6)

' The Weibull duration model: log time censored from above where the
' patient lived, minimum extreme value errors, from the computed start and
' from zeros.
pageselect lung
%wb = "ref_weib_c1 ref_weib_c2 ref_weib_c3 ref_weib_c4"
call eqreaches("ewb", "equation ewb.censored(d=x, i, r=censd) logtime c agey sex", ref_weib_ll, %wb, 1e-6)
call eqreaches("ewb", "equation ewb.censored(d=x, i, r=censd, s=0) logtime c agey sex", ref_weib_ll, %wb, 1e-6)

' Eckerle4's normal likelihood, log variance C(4), from NIST's first start:
' Newton-Raphson's path from there passes where the peak is off the data
' (every fitted value zero, the likelihood flat in the peak's coefficients)
' or so wide that it is flat; it either reaches the maximum (C(1) and C(2)
' of either sign give the same curve) and says so, or says it reached
' none. Marquardt and BHHH reach the certified maximum.
pageselect eckerle
logl eck
eck.append @logl lf
eck.append ee = ey - c(1)/c(2)*exp(-0.5*((ex - c(3))/c(2))^2)
eck.append lf = -0.5*log(2*3.141592653589793) - 0.5*c(4) - 0.5*ee^2/exp(c(4))
%eck = "ref_eck_c1 ref_eck_c2 ref_eck_c3 ref_eck_c4"
call estimate("eck", "1 10 500 0", "r")
if @left(%case_line, 21) = "Convergence achieved " then
  call within(%case + ": log likelihood", eck.@logl, ref_eck_ll, 1e-8)
  call within(%case + ": abs C(1)", @abs(c(1)), ref_eck_c1, 1e-6)
  call within(%case + ": abs C(2)", @abs(c(2)), ref_eck_c2, 1e-6)
  call within(%case + ": C(3)", c(3), ref_eck_c3, 1e-6)
  call within(%case + ": C(4)", c(4), ref_eck_c4, 1e-6)
else
  ' Else it says it reached none ("Convergence not achieved ...",
  ' "Failure to improve ...").
  if %case_line = "" then
    call fail(%case + " ends without its closing line")
  endif
endif
call reaches("eck", "1 10 500 0", "", ref_eck_ll, %eck, 1e-6)
call reaches("eck", "1 10 500 0", "b", ref_eck_ll, %eck, 1e-6)

' The local level of the Nile flow with the variances written directly,
' from the default start and from variances 1 and 1, four orders of
' magnitude too small (the outer product's steps for a variance that small
' are some 1e-4 long: taken further along their line where they gain more
' than promised, they get there).
include _nile_reference
include _sspace_reference
sspace nl
nl.append @signal nile = sv1 + [var = c(1)]
nl.append @state sv1 = sv1(-1) + [var = c(2)]
%nl = "ref_nile_ve ref_nile_vu"
call reaches("nl", "1 1", "", ref_nile_ml_ll, %nl, 1e-6)
call reaches("nl", "1 1", "b", ref_nile_ml_ll, %nl, 1e-6)
call reaches("nl", "10000 1000", "", ref_nile_ml_ll, %nl, 1e-6)

' airmiles' local linear trend, the variances written directly and as
' exp(C(i)). From log variances 25 Marquardt's steps once drove C(2) to
' -508, where the likelihood is flat in it (the variance is nothing) and
' the Hessian singular: that point is no maximum, and the iterations go on
' from the higher point the probes along the flat direction find. From log
' variances 0 (variances 1e5 times too small) the steps get no further
' within 500 iterations, and say so.
include _sspace_airmiles_nhtemp_reference
pageselect air
sspace am
am.append @signal airmiles = lev + [var = c(1)]
am.append @state lev = lev(-1) + slope(-1) + [var = c(2)]
am.append @state slope = slope(-1) + [var = c(3)]
call reaches("am", "1000000 1000000 1000000", "", ref_air_ll, "ref_air_c1 ref_air_c2 ref_air_c3", 1e-6)
sspace ame
ame.append @signal airmiles = lev + [var = exp(c(1))]
ame.append @state lev = lev(-1) + slope(-1) + [var = exp(c(2))]
ame.append @state slope = slope(-1) + [var = exp(c(3))]
scalar ref_air_l1 = log(ref_air_c1)
scalar ref_air_l2 = log(ref_air_c2)
scalar ref_air_l3 = log(ref_air_c3)
call reaches("ame", "25 25 25", "", ref_air_ll, "ref_air_l1 ref_air_l2 ref_air_l3", 1e-6)
call reaches("ame", "25 25 25", "b", ref_air_ll, "ref_air_l1 ref_air_l2 ref_air_l3", 1e-6)
call stops("ame", "0 0 0", "", "Convergence not achieved after 500 iterations")

' GARCH(1,1) on 500 DAX returns by the likelihood object
' (data/make_logl_garch_reference.R), at the default tolerance.
include _logl_garch_reference
series e = 0
series h = ref_garch_h1
smpl 2 500
logl gll
gll.append @logl lf
gll.append e = r - c(1)
gll.append h = c(2) + c(3)*e(-1)^2 + c(4)*h(-1)
gll.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(h) - 0.5*e^2/h
%garch = "ref_garch_m ref_garch_w ref_garch_a ref_garch_b"
call reaches("gll", "0 0.01 0.1 0.8", "", ref_garch_ll, %garch, 1e-6)
call reaches("gll", "0 0.01 0.1 0.8", "b", ref_garch_ll, %garch, 1e-6)

' GARCH(1,1) by the ARCH command on all 1859 DAX returns, with normal and
' Student's t errors (by Marquardt and by BHHH), and TARCH: the outer
' product of the scores stopped 3e-5 short in omega.
include _arch_maxima_reference
%g = "ref_garch_c1 ref_garch_c2 ref_garch_c3 ref_garch_c4"
call eqreaches("eg", "equation eg.arch(1,1) r c", ref_garch_ll, %g, 1e-6)
call eqreaches("eg", "equation eg.arch(1,1,b) r c", ref_garch_ll, %g, 1e-6)
%gt = "ref_garcht_c1 ref_garcht_c2 ref_garcht_c3 ref_garcht_c4 ref_garcht_c5"
call eqreaches("egt", "equation egt.arch(1,1,tdist) r c", ref_garcht_ll, %gt, 1e-6)
call eqreaches("egt", "equation egt.arch(1,1,tdist,b) r c", ref_garcht_ll, %gt, 1e-6)
%ta = "ref_tarch_c1 ref_tarch_c2 ref_tarch_c3 ref_tarch_c4 ref_tarch_c5"
call eqreaches("eta", "equation eta.arch(1,1,thrsh=1) r c", ref_tarch_ll, %ta, 1e-6)

' FIML of Klein's model I with the identities substituted, so that the
' Jacobian carries the coefficients, from the least-squares estimates, the
' two-stage ones and zeros. Its likelihood turns so sharply along the
' coefficients of large regressors that second differences at a share of
' their size saw minus the Hessian indefinite at the maximum. BHHH's outer
' product of 21 observations' scores for 12 coefficients crawls, and says
' so.
include _klein_reference
include _fiml_reference
smpl 1921 1941
system kfull
kfull.append cn = c(1) + c(2)*(cn + i + g - t - wp) + c(3)*p(-1) + c(4)*(wp+wg)
kfull.append i = c(5) + c(6)*(cn + i + g - t - wp) + c(7)*p(-1) + c(8)*k(-1)
kfull.append wp = c(9) + c(10)*(cn + i + g) + c(11)*x(-1) + c(12)*time
%fiml = ""
for !j = 1 to 12
  %fiml = %fiml + " ref_fimlfull_b" + @str(!j)
next
kfull.ls
call eqreaches("kfull", "kfull.fiml", ref_fimlfull_ll, %fiml, 1e-6)
c.fill 16.555, 0.017, 0.216, 0.810, 20.278, 0.150, 0.616, -0.158, 1.500, 0.439, 0.147, 0.130
call eqreaches("kfull", "kfull.fiml", ref_fimlfull_ll, %fiml, 1e-6)
c = 0
call eqreaches("kfull", "kfull.fiml", ref_fimlfull_ll, %fiml, 1e-6)
kfull.ls
' warns: Convergence not achieved after 500 iterations
call eqstops("kfull", "kfull.fiml(b)", "Convergence not achieved after 500 iterations")
