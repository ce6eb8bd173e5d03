' The mistakes users make with the EDF test, as a table: too few
' observations for the estimated parameters, a series without variance, an
' invalid given parameter, data outside the distribution's support, and a
' density that is not positive at given parameters (the log likelihood is
' NA, the table still comes).
include _distribution_checks
wfcreate u 6
series x
x.fill -1, 2, 0.5, 3, 1.5, -0.5
series flat = 4
smpl 1 2
call fails("x.edftest(dist=normal)", "Insufficient number of observations")
smpl @all
call fails("flat.edftest(dist=normal)", "unable to compute EDF test statistics")
call fails("x.edftest(dist=normal, p1=0, p2=-1)", "Invalid parameter of")
call fails("x.edftest(dist=weibull)", "Non-positive likelihood value for observation")
freeze(t) x.edftest(dist=uniform, p1=0, p2=2)
%ll = @trim(t(23, 2))
if @len(%ll) <> @len("NA") or %ll <> "NA" then
  call fail("log likelihood outside the support shows [" + %ll + "]")
endif
' starting values from C where the likelihood cannot be evaluated
series z = @abs(x) + 0.1
c(1) = -1
c(2) = 2
call fails("z.edftest(dist=gamma, s)", "distribution. Unable to evaluate likelihood at starting values")
