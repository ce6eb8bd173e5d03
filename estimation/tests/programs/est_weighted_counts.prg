' Frequency weights that sum past the largest 32-bit integer: CHOW, WALD
' and UBREAK keep the weighted count whole (it was cast to 32 bits, which
' wraps or traps). Constant frequency weights f on n rows are the unweighted
' data repeated f times, N = n f observations, so the weighted statistics
' follow from the unweighted ones in closed form: Chow's F scales by
' (N - 2k) / (n - 2k) and the Wald chi-square by (N - k) / (n - k). The
' unweighted references come from the sums of squares of the split fits.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
rndseed 3
series x1 = nrnd
series y = 1 + x1 + nrnd
series w = 1e8
equation e1.ls(fwgt=w) y c x1

' Chow at 50: the restricted fit over all rows, the unrestricted one the
' two segments' fits.
equation er.ls y c x1
smpl 1 49
equation ea.ls y c x1
smpl 50 100
equation eb.ls y c x1
smpl @all
scalar ssru = ea.@ssr + eb.@ssr
scalar fchow = ((er.@ssr - ssru) / 2) / (ssru / 96)
freeze(t1) e1.chow 50
call within("the weighted Chow F", @val(t1(8, 2)), fchow * (1e10 - 4) / 96, 1e-7)
if @len(t1(8, 3)) <> @len("(2, 9999999996)") or t1(8, 3) <> "(2, 9999999996)" then
  call fail("the Chow F's degrees of freedom are " + t1(8, 3))
endif

scalar chi = ((er.@coefs(2) - 1) / er.@stderrs(2)) ^ 2
freeze(t2) e1.wald c(2) = 1
call within("the weighted Wald chi-square", @val(t2(7, 2)), chi * (1e10 - 2) / 98, 1e-6)
if @len(t2(6, 3)) <> @len("(1, 9999999998)") or t2(6, 3) <> "(1, 9999999998)" then
  call fail("the Wald F's degrees of freedom are " + t2(6, 3))
endif

' The unknown breakpoint test forms the same weighted counts.
freeze(t3) e1.ubreak
if @isna(@val(t3(10, 2))) then
  call fail("the weighted maximum LR F is NA")
endif

' WALD after the methods that write their own index (binary, count, GLM):
' the restriction reads C(2), the coefficient of X1 (it read no element
' and was refused as near singular, weighted or not). Constant frequency
' weights leave the maximum-likelihood estimates and scale the information
' by f, so the weighted chi-square is f times the unweighted one, and that
' one is (b2 - 1)^2 / var(b2) from the coefficient covariance (the table
' shows six figures, three for numbers past nine characters). The GLM's
' covariance carries the d.f. factor n/(n - k) over the observations the
' weights count: 100/98 unweighted, 1e10/(1e10 - 2) weighted. The member
' C(2) reads the same coefficient.
series yb = y > 1
series yc = @round(@exp(0.3 * x1))
equation eb0.binary yb c x1
equation eb1.binary(fwgt=w) yb c x1
equation ec0.count yc c x1
equation ec1.count(fwgt=w) yc c x1
equation eg0.glm(family=poisson) yc c x1
equation eg1.glm(fwgt=w, family=poisson) yc c x1
%methods = "eb ec eg"
for !i = 1 to 3
  %e = @word(%methods, !i)
  matrix v = {%e}0.@coefcov
  scalar chi0 = ({%e}0.@coefs(2) - 1) ^ 2 / v(2, 2)
  freeze(tw0) {%e}0.wald c(2) = 1
  freeze(tw1) {%e}1.wald c(2) = 1
  call within(%e + " Wald chi-square", @val(tw0(7, 2)), chi0, 1e-4)
  !df = 1
  if %e = "eg" then
    !df = (100 / 98) / (1e10 / (1e10 - 2))
  endif
  call within(%e + " weighted Wald chi-square", @val(tw1(7, 2)), chi0 * 1e8 * !df, 1e-3)
  call within(%e + " member C(2)", {%e}0.c(2), {%e}0.@coefs(2), 0)
  delete tw0 tw1
next
