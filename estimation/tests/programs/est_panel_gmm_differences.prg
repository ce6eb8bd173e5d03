' Dynamic panel GMM in first differences with lagged levels as @DYN
' instruments: one step with the difference weighting, with 2SLS weights,
' two steps and iterated to convergence with White period weights, and
' with period effects, each against plain-Python GMM; RESID holds the differenced residuals, NA at the
' observation that differencing consumes; a weighting that needs levels
' residuals is refused. The output labels the coefficients by their
' regressors.
include _panel_dynamic_page
include _panel_gmm_checks

%spec = "y y(-1) x @ @dyn(y, -2, -3) x"
equation e1.gmm(cx=fd) {%spec}
call gmmmatch("e1", "fd")
call nearscalar("e1.@instrank", 8, 0)
' The output labels the coefficients by their regressors.
freeze(out1) e1.output
!found = 0
for !r = 1 to 30
  if out1(!r, 1) = "Y(-1)" then
    !found = !found + 1
    if @val(out1(!r, 2)) <> @val(@str(e1.@coefs(1), "f.6")) then
      call fail("the Y(-1) row does not hold the first coefficient")
    endif
  endif
  if out1(!r, 1) = "X" then
    !found = !found + 1
  endif
next
if !found <> 2 then
  call fail("the output does not label the coefficients Y(-1) and X")
endif
equation e2.gmm(cx=fd, gmm=2sls) {%spec}
call gmmmatch("e2", "fd2sls")
equation e3.gmm(cx=fd, gmm=perwhite) {%spec}
call gmmmatch("e3", "fdpw")
equation e4.gmm(cx=fd, gmm=perwhite, iter=sim, m=500, c=1e-12) {%spec}
call gmmmatch("e4", "fdpwit")

' RESID after the last estimate.
series level = y - e4.@coefs(1) * y(-1) - e4.@coefs(2) * x
series gap = resid - (level - level(-1))
series missing = @isna(resid)
smpl if per = 2001 or per = 2002
call nearscalar("@sum(missing)", 24, 0)
smpl if per > 2002
call nearscalar("@max(@abs(gap))", 0, 1e-9)
smpl @all
e4.makeresids r4
series again = r4 - resid
call nearscalar("@max(@abs(again))", 0, 0)
call nearscalar("@obs(r4)", 48, 0)

' Period effects: differenced period dummies in both lists.
equation e6.gmm(cx=fd, per=f) {%spec}
call gmmmatch("e6", "fdper")

call fails("equation e5.gmm(cx=fd, gmm=cxwhite) " + %spec, "not allowed with differenced cross-section effects")
