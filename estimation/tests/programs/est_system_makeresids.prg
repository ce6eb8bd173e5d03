' MAKERESIDS on the SUR estimates of Klein's model I: NAME= names the group
' and is the base of the series' names; the residuals against the
' equations at the reference coefficients; named series given as
' arguments; CHOL standardises with the Cholesky factor of the residual
' covariance, so the standardised residuals have the identity as their
' covariance; O after CHOL keeps them ordinary.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.sur
klein.makeresids(name=r_)
if r_.@count <> 3 or r_.@seriesname(1) <> "R_01" or r_.@seriesname(3) <> "R_03" then
  call fail("the residual group holds [" + r_.@members + "]")
endif
series e1 = cn - (ref_sur_b1 + ref_sur_b2 * p + ref_sur_b3 * p(-1) + ref_sur_b4 * (wp + wg))
series e3 = wp - (ref_sur_b9 + ref_sur_b10 * x + ref_sur_b11 * x(-1) + ref_sur_b12 * time)
call within("first residual in 1921", r_01(2), e1(2), 1e-8)
call within("sum of squared residuals 1", @sumsq(r_01), @sumsq(e1), 1e-8)
call within("sum of squared residuals 3", @sumsq(r_03), @sumsq(e3), 1e-8)
' Outside the estimation sample the residuals are NA.
if not @isna(r_01(1)) then
  call fail("the residual of 1920 is " + @str(r_01(1)))
endif

klein.makeresids(chol) s1 s2 s3
smpl 1921 1941
call within("standardised variance 1", @sumsq(s1) / 21, 1, 1e-10)
call within("standardised variance 3", @sumsq(s3) / 21, 1, 1e-10)
series s12 = s1 * s2
series s23 = s2 * s3
call within("standardised covariance 1 2", @sum(s12) / 21, 0, 1e-10)
call within("standardised covariance 2 3", @sum(s23) / 21, 0, 1e-10)
' The first Cholesky component is the first residual over its own S.D.
call within("first component", s1(2), r_01(2) / @sqrt(ref_sur_s11), 1e-8)

klein.makeresids(chol, o) o1 o2 o3
call within("ordinary after O", @sumsq(o2), @sumsq(r_02), 1e-12)

' Unequal samples: where the investment equation has no residual (before
' 1925), the consumption residual is left as it is, unstandardised.
smpl 1921 1941
system uneq
uneq.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
uneq.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1) + c(9)*@recode(@year < 1925, na, 1)
uneq.sur
uneq.makeresids(name=u_)
uneq.makeresids(chol) v1 v2
if not @isna(u_02(3)) or @isna(u_01(3)) then
  call fail("the residuals of 1922 are " + @str(u_01(3)) + " and " + @str(u_02(3)))
endif
call within("unstandardised where a residual is missing", v1(3), u_01(3), 1e-12)
if @isna(v2(10)) or @abs(v1(10) - u_01(10)) < 1e-6 then
  call fail("1929 was not standardised")
endif
