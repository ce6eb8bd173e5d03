' Klein's model I by full information maximum likelihood, against the
' reference script's iterated instrumental variables (their fixed point is
' FIML): with profits and output as data (unit Jacobian, the estimates of
' iterated SUR), and with the identities substituted (the Jacobian carries
' the coefficients), whose estimates textbooks print. Marquardt and BHHH
' approach the same maximum; the covariance is the inverse of the concentrated
' outer product of the scores.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _fiml_reference
include _klein_system

subroutine fimlchecks(string %m, string %sys, scalar tol)
  for !j = 1 to 12
    call within(%m + " C(" + @str(!j) + ")", c(!j), ref_fiml{%m}_b{!j}, tol)
  next
  matrix fc_cov = {%sys}.@coefcov
  for !j = 1 to 12
    call within(%m + " variance of C(" + @str(!j) + ")", fc_cov(!j, !j), ref_fiml{%m}_v{!j}, 5e-3)
  next
  call within(%m + " log likelihood", {%sys}.@logl, ref_fiml{%m}_ll, 1e-6)
  delete fc_cov
endsub

' With the default options the Marquardt steps reach the maximum (the
' outer product only starts them; secant updates carry them there).
klein.fiml
call fimlchecks("data", "klein", 1e-6)
' With a unit Jacobian FIML is the iterated SUR estimator.
call within("FIML as iterated SUR C(4)", c(4), ref_suri_b4, 1e-4)
freeze(fo) klein.output
if @len(fo(2, 1)) <> @len("Estimation Method: Full Information Maximum Likelihood (Marquardt)") or fo(2, 1) <> "Estimation Method: Full Information Maximum Likelihood (Marquardt)" then
  call fail("the FIML header reads " + fo(2, 1))
endif

system kfull
kfull.append cn = c(1) + c(2)*(cn + i + g - t - wp) + c(3)*p(-1) + c(4)*(wp+wg)
kfull.append i = c(5) + c(6)*(cn + i + g - t - wp) + c(7)*p(-1) + c(8)*k(-1)
kfull.append wp = c(9) + c(10)*(cn + i + g) + c(11)*x(-1) + c(12)*time
' The full system from its least-squares estimates with the default
' options: the likelihood is flat along one direction near the maximum
' (1E-4 in the coefficients moves it by 1E-9; data/check_fiml_scipy.py
' confirms the maximum by a BFGS and Newton maximisation), where steps of the
' outer product alone stopped on the tolerance at C(2) = -0.10 and log
' likelihood -83.49 (C(2) = -0.2324 and -83.32381 at the maximum).
kfull.ls
kfull.fiml
call fimlchecks("full", "kfull", 1e-6)
freeze(ff) kfull.output
if @instr(ff(7, 1), "Convergence achieved after") <> 1 then
  call fail("the full FIML says " + ff(7, 1))
endif
' A tolerance finer than the likelihood resolves still ends converged.
kfull.fiml(c=1e-10, m=5000)
call fimlchecks("full", "kfull", 1e-6)
freeze(ft) kfull.output
if @instr(ft(7, 1), "Convergence achieved after") <> 1 then
  call fail("the full FIML with c=1e-10 says " + ft(7, 1))
endif
' BHHH with the step search, from the TSLS estimates, reaches the same
' maximum along the outer product's own direction, in some 1,050 steps.
c.fill 16.555, 0.017, 0.216, 0.810, 20.278, 0.150, 0.616, -0.158, 1.500, 0.439, 0.147, 0.130
kfull.fiml(b, c=1e-6, m=2000)
call fimlchecks("full", "kfull", 1e-4)
freeze(fb) kfull.output
if @len(fb(2, 1)) <> @len("Estimation Method: Full Information Maximum Likelihood (BHHH)") or fb(2, 1) <> "Estimation Method: Full Information Maximum Likelihood (BHHH)" then
  call fail("the BHHH header reads " + fb(2, 1))
endif
if @instr(fb(7, 1), "Convergence achieved after") <> 1 then
  call fail("the BHHH FIML says " + fb(7, 1))
endif
' The estimates textbooks print, to their digits.
call within("textbook C(1)", c(1), 18.34, 0.0003)
call within("textbook C(2)", c(2), -0.232, 0.002)
call within("textbook C(6)", c(6), -0.801, 0.0007)
call within("textbook C(7)", c(7), 1.052, 0.0005)
call within("textbook C(12)", c(12), 0.235, 0.002)
