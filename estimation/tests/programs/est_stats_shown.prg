' The statistics block of each method's output shows the statistics the
' method has, and no value where the statistic does not exist: least
' squares (plain, weighted, nonlinear, with ARMA terms) have no J-statistic
' (their residuals are orthogonal to the regressors by construction; a
' rounding-level 1E-31 there is no statistic), the instrumental methods
' have one. Two-stage least squares' J is Sargan's e'Pz e / (SSR/n), checked
' against the auxiliary regression of the residuals on the instruments.
include ../../../lang/tests/programs/_fn_checks
include _ls_small
series w = 1 + @trend / 10
series z1 = x1^2
series z2 = x2^2

' Whether the output of an equation shows a statistic label (in either
' column of the block).
subroutine shows(string %eq, string %label, scalar found)
  freeze(sh_t) {%eq}.output
  found = 0
  for !r = 1 to 60
    for !c = 1 to 4
      if @trim(sh_t(!r, !c)) = %label then
        found = 1
      endif
    next
  next
  delete sh_t
endsub

' The statistics each method must and must not show.
subroutine expect(string %eq, string %present, string %absent)
  scalar ex_found = 0
  for !i = 1 to @wcount(%present)
    %l = @replace(@word(%present, !i), "_", " ")
    call shows(%eq, %l, ex_found)
    if ex_found = 0 then
      call fail(%eq + " does not show " + %l)
    endif
  next
  for !i = 1 to @wcount(%absent)
    %l = @replace(@word(%absent, !i), "_", " ")
    call shows(%eq, %l, ex_found)
    if ex_found = 1 then
      call fail(%eq + " shows " + %l)
    endif
  next
  delete ex_found
endsub

%ls = "R-squared Adjusted_R-squared S.E._of_regression Sum_squared_resid Log_likelihood F-statistic Prob(F-statistic) Durbin-Watson_stat"
%nojstat = "J-statistic Prob(J-statistic) Instrument_rank"
equation e_ls.ls y c x1 x2
equation e_list.ls y = c(1) + c(2) * x1 + c(3) * x2
equation e_wls.ls(w=w) y c x1 x2
equation e_nls.ls y = c(1) + c(2) * x1^c(4) + c(3) * x2
equation e_ar.ls y c x1 x2 ar(1)
for %e e_ls e_list e_wls e_nls e_ar
  call expect(%e, %ls, %nojstat)
  if not @isna({%e}.@jstat) then
    call fail(%e + ".@jstat is " + @str({%e}.@jstat) + ", not NA")
  endif
next

equation e_tsls.tsls y c x1 x2 @ c x1 z1 z2
equation e_gmm.gmm y c x1 x2 @ c x1 z1 z2
call expect("e_tsls", "J-statistic Prob(J-statistic) Instrument_rank Second-Stage_SSR", "Log_likelihood")
call expect("e_gmm", "J-statistic Prob(J-statistic) Instrument_rank", "Log_likelihood F-statistic")
' Sargan's statistic by a second route: n times the share of the residuals'
' sum of squares that the instruments explain (uncentred).
series e2 = y - e_tsls.@coefs(1) - e_tsls.@coefs(2) * x1 - e_tsls.@coefs(3) * x2
equation e_aux.ls e2 c x1 z1 z2
call within("TSLS J against the auxiliary regression", e_tsls.@jstat, @obs(e2) * (1 - e_aux.@ssr / @sumsq(e2)), 1e-8)
if not (e_gmm.@jstat > 0) then
  call fail("e_gmm.@jstat is " + @str(e_gmm.@jstat))
endif
