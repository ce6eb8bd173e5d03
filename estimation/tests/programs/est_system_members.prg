' The @-members of an estimated System: each equation statistic against the
' reference script (mean and S.D. of the dependent variable from the data),
' the System-wide scalars, the coefficient vector, covariances, standard
' errors and t-statistics, the coefficients by name and the sample; then
' the errors: no or a wrong equation number, an index on a System scalar, a
' word that is neither member nor coefficient, and no estimates.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.sur
%deps = "cn i wp"
for !e = 1 to 3
  %e = @str(!e)
  call within("@R2(" + %e + ")", klein.@r2(!e), ref_sur_r2{!e}, 1e-8)
  call within("@RBAR2(" + %e + ")", klein.@rbar2(!e), ref_sur_ar2{!e}, 1e-8)
  call within("@SE(" + %e + ")", klein.@se(!e), ref_sur_se{!e}, 1e-8)
  call within("@SSR(" + %e + ")", klein.@ssr(!e), ref_sur_ssr{!e}, 1e-8)
  call within("@DW(" + %e + ")", klein.@dw(!e), ref_sur_dw{!e}, 1e-8)
  %d = @word(%deps, !e)
  call within("@MEANDEP(" + %e + ")", klein.@meandep(!e), @mean({%d}), 1e-12)
  call within("@SDDEP(" + %e + ")", klein.@sddep(!e), @stdev({%d}), 1e-10)
  call within("@EQNCOEF(" + %e + ")", klein.@eqncoef(!e), 4, 0)
  call within("@EQREGOBS(" + %e + ")", klein.@eqregobs(!e), 21, 0)
next
call within("@NEQN", klein.@neqn, 3, 0)
call within("@NCOEF", klein.@ncoefs, 12, 0)
call within("@TOTALOBS", klein.@totalobs, 63, 0)
call within("@REGOBS", klein.@regobs, 21, 0)
!d = ref_sur_s11 * (ref_sur_s22 * ref_sur_s33 - ref_sur_s23 * ref_sur_s32) - ref_sur_s12 * (ref_sur_s21 * ref_sur_s33 - ref_sur_s23 * ref_sur_s31) + ref_sur_s13 * (ref_sur_s21 * ref_sur_s32 - ref_sur_s22 * ref_sur_s31)
call within("@DETRESID", klein.@detresid, !d, 1e-7)
' SUR's likelihood is the Gaussian one at its residual covariance, and the
' criteria are built on it.
!l = -63 / 2 * (1 + log(2 * @acos(-1))) - 21 / 2 * log(!d)
call within("@LOGL", klein.@logl, !l, 1e-7)
call within("@AIC", klein.@aic, (2 * 12 - 2 * !l) / 21, 1e-7)
call within("@SC", klein.@sc, (12 * log(21) - 2 * !l) / 21, 1e-7)
call within("@HQ", klein.@hq, (2 * 12 * log(log(21)) - 2 * !l) / 21, 1e-7)
vector vb = klein.@coefs
vector vse = klein.@stderrs
vector vt = klein.@tstats
sym vv = klein.@coefcov
sym vs = klein.@residcov
for !j = 1 to 12
  call within("@COEFS(" + @str(!j) + ")", vb(!j), ref_sur_b{!j}, 1e-8)
  call within("@COEFCOV diagonal " + @str(!j), vv(!j, !j), ref_sur_v{!j}, 1e-7)
  call within("@STDERRS(" + @str(!j) + ")", vse(!j), @sqrt(ref_sur_v{!j}), 1e-7)
  call within("@TSTATS(" + @str(!j) + ")", vt(!j), ref_sur_b{!j} / @sqrt(ref_sur_v{!j}), 1e-7)
  call within("C(" + @str(!j) + ") as a member", klein.c(!j), ref_sur_b{!j}, 1e-8)
next
call within("@RESIDCOV(1, 2)", vs(1, 2), ref_sur_s12, 1e-7)
if @len(klein.@smpl) <> @len("1921 1941") or klein.@smpl <> "1921 1941" then
  call fail("@SMPL reads [" + klein.@smpl + "]")
endif
call fails("scalar x1 = klein.@r2", "Invalid (or no) equation number specified")
call fails("scalar x2 = klein.@r2(4)", "Invalid (or no) equation number specified")
call fails("scalar x3 = klein.@se(0)", "Invalid (or no) equation number specified")
call fails("scalar x4 = klein.@neqn(1)", "does not take an equation index or option")
call fails("scalar x5 = klein.zz(1)", "is not a member or procedure of")
call fails("scalar x6 = klein.c(13)", "is not a member or procedure of")
call fails("scalar x7 = klein.@archcoef(1)", "is not a valid member of")
system fresh
fresh.append cn = c(1) + c(2)*p
call fails("scalar x8 = fresh.@r2(1)", "estimates are not valid")
call fails("scalar x9 = fresh.c(1)", "estimates are not valid")
call fails("vector x10 = fresh.@coefs", "estimates are not valid")
