' The same data as a pool and as a panel equation give the same estimates:
' for every row of the table of options, the coefficients, their standard
' errors and the statistics of the pool fit equal those of the panel fit.
include _pool_grunfeld
pagerename untitled pl
include _panel_grunfeld

' Effects, GLS and SUR weights with their iterations, random effects with
' each component estimator, every coefficient covariance, with and
' without the d.f. correction.
%opts = "ls cx=f per=f cx=f,per=f wgt=cxdiag wgt=cxsur wgt=perdiag cx=f,wgt=cxdiag wgt=cxdiag,iter=sim wgt=cxsur,iter=seq wgt=cxdiag,iter=onec wgt=cxdiag,iter=oneb cx=r per=r cx=r,per=r cx=f,per=r cx=r,per=f cx=r,rancalc=wh cx=r,rancalc=wk cov=cxwhite cov=perwhite cov=stackedwhite cov=cxsur cov=cxdiag cov=persur cov=perdiag cx=f,cov=cxwhite,nodf per=f,cov=perwhite,nodf wgt=cxdiag,cov=stackedwhite"
!cases = @wcount(%opts)
!stats = 11
matrix(!cases, 6 + !stats) res

subroutine collect(string %eq, scalar row)
  for !cj = 1 to 3
    res(row, !cj) = {%eq}.@coefs(!cj)
    res(row, 3 + !cj) = {%eq}.@stderrs(!cj)
  next
  res(row, 7) = {%eq}.@ssr
  res(row, 8) = {%eq}.@r2
  res(row, 9) = {%eq}.@rbar2
  res(row, 10) = {%eq}.@se
  res(row, 11) = {%eq}.@dw
  res(row, 12) = {%eq}.@logl
  res(row, 13) = {%eq}.@aic
  res(row, 14) = {%eq}.@meandep
  res(row, 15) = {%eq}.@sddep
  res(row, 16) = {%eq}.@f
  res(row, 17) = {%eq}.@regobs
endsub

for !i = 1 to !cases
  %o = @word(%opts, !i)
  if %o = "ls" then
    %o = "cx=n"
  endif
  equation e.ls({%o}) inv c value capital
  call collect("e", !i)
next
copy pan\res pl\panel_res
pageselect pl
matrix(!cases, 6 + !stats) res

for !i = 1 to !cases
  %o = @word(%opts, !i)
  if %o = "ls" then
    %o = "cx=n"
  endif
  p1.ls({%o}) inv? c value? capital?
  call collect("p1", !i)
  for !j = 1 to 6 + !stats
    !want = panel_res(!i, !j)
    !got = res(!i, !j)
    if @isna(!want) <> @isna(!got) then
      seterr %o + ": column " + @str(!j) + " is NA in one fit only"
    endif
    if not @isna(!want) then
      !scale = @abs(!want)
      if !scale < 1 then
        !scale = 1
      endif
      if @abs(!got - !want) > 1e-9 * !scale then
        seterr %o + ": column " + @str(!j) + " gives " + @str(!got, "g17") + ", the panel " + @str(!want, "g17")
      endif
    endif
  next
next

' Two-stage least squares with a lagged instrument, and period SUR weights
' on ten years (period SUR needs at least as many members as periods).
pageselect pan
equation iv.tsls inv c value capital @ c capital value(-1)
call collect("iv", 1)
equation iv2.tsls(cx=f) inv c value capital @ capital value(-1)
call collect("iv2", 2)
smpl if year >= 1945
equation ps.ls(wgt=persur) inv c value capital
call collect("ps", 3)
copy pan\res pl\panel_res2
pageselect pl
p1.tsls inv? c value? capital? @inst capital? value?(-1)
call collect("p1", 1)
p1.tsls(cx=f) inv? c value? capital? @inst capital? value?(-1)
call collect("p1", 2)
smpl 1945 1954
p1.ls(wgt=persur) inv? c value? capital?
call collect("p1", 3)
for !i = 1 to 3
  for !j = 1 to 6 + !stats
    !want = panel_res2(!i, !j)
    !got = res(!i, !j)
    if @isna(!want) <> @isna(!got) then
      seterr "row " + @str(!i) + ": column " + @str(!j) + " is NA in one fit only"
    endif
    if not @isna(!want) then
      !scale = @abs(!want)
      if !scale < 1 then
        !scale = 1
      endif
      if @abs(!got - !want) > 1e-9 * !scale then
        seterr "row " + @str(!i) + ": column " + @str(!j) + " gives " + @str(!got, "g17") + ", the panel " + @str(!want, "g17")
      endif
    endif
  next
next

' The same holes in both: one firm misses a year inside its range, one its
' first two years, one its last. Every value agrees but the Durbin-Watson
' statistic: a pool pairs a member's residuals only in consecutive years,
' a panel its consecutive observations.
%uopts = "cx=f,per=f wgt=cxsur wgt=cxdiag cx=r cov=cxwhite per=r"
!ucases = @wcount(%uopts)
pageselect pan
smpl @all
inv(26) = na
inv(41) = na
inv(42) = na
inv(100) = na
for !i = 1 to !ucases
  %o = @word(%uopts, !i)
  equation eu.ls({%o}) inv c value capital
  call collect("eu", !i)
next
copy pan\res pl\panel_res3
pageselect pl
smpl @all
inv_us(6) = na
inv_ge(1) = na
inv_ge(2) = na
inv_ar(20) = na
for !i = 1 to !ucases
  %o = @word(%uopts, !i)
  p1.ls({%o}) inv? c value? capital?
  call collect("p1", !i)
  for !j = 1 to 6 + !stats
    !want = panel_res3(!i, !j)
    !got = res(!i, !j)
    if !j <> 11 and @isna(!want) <> @isna(!got) then
      seterr %o + " unbalanced: column " + @str(!j) + " is NA in one fit only"
    endif
    if !j <> 11 and not @isna(!want) then
      !scale = @abs(!want)
      if !scale < 1 then
        !scale = 1
      endif
      if @abs(!got - !want) > 1e-9 * !scale then
        seterr %o + " unbalanced: column " + @str(!j) + " gives " + @str(!got, "g17") + ", the panel " + @str(!want, "g17")
      endif
    endif
  next
next
