' LS with observation weights and robust covariances: for each pair of
' weights and covariance choice the coefficients, standard errors and
' statistics match R's lm and sandwich on the fixture (make_wls_reference.R);
' the older letters H and N choose White and HAC as COV= does.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _wls_reference

subroutine checkcase(string %case, string %opts)
  equation eqw.ls({%opts}) y c x1 x2
  for !i = 1 to 3
    call within(%case + " coef " + @str(!i), eqw.@coefs(!i), ref_{%case}_coef{!i}, 1e-9)
    call within(%case + " stderr " + @str(!i), eqw.@stderrs(!i), ref_{%case}_se{!i}, 1e-9)
  next
  call within(%case + " r2", eqw.@r2, ref_{%case}_r2, 1e-9)
  call within(%case + " ssr", eqw.@ssr, ref_{%case}_ssr, 1e-9)
  call within(%case + " se", eqw.@se, ref_{%case}_se, 1e-9)
  call within(%case + " logl", eqw.@logl, ref_{%case}_logl, 1e-9)
endsub

call checkcase("white", "cov=white")
call checkcase("white", "h")
call checkcase("white0", "cov=white, nodf")
call checkcase("hac", "cov=hac, covbw=3")
call checkcase("hac", "n, covbw=3")
call checkcase("hacpw", "cov=hac, covbw=3, covlag=1")
call checkcase("ivar", "w=v, wtype=ivar, wscale=none")
call checkcase("istdev", "w=@sqrt(v)")
call checkcase("ivarwhite", "w=v, wtype=ivar, cov=white")
call checkcase("fwgt", "fwgt=f")

' The weighted fit shows its weights and keeps the unweighted statistics of
' its coefficients; frequency weights count as observations.
equation eqv.ls(w=v, wtype=ivar, wscale=none) y c x1 x2
freeze(tabv) eqv.output
call celltext(tabv, 6, 1, "Weighting series: V")
call celltext(tabv, 7, 1, "Weight type: Inverse variance (no scaling)")
call celltext(tabv, 15, 2, "Weighted Statistics")
call celltext(tabv, 23, 3, "Weighted mean dep.")
call cellnear(tabv, 23, 5, ref_ivar_wmean, 5e-6)
call celltext(tabv, 25, 2, "Unweighted Statistics")
call cellnear(tabv, 27, 2, ref_ivar_ur2, 5e-6)
call cellnear(tabv, 29, 5, ref_ivar_ussr, 5e-6)
equation eqf.ls(fwgt=f) y c x1 x2
freeze(tabf) eqf.output
call celltext(tabf, 6, 1, "Total observations: 58")

' An observation whose weight is missing is not estimated, so MAKERESID
' and the residual table leave it out as the page's RESID does.
series vna = v
vna(5) = na
equation eqn.ls(w=vna, wtype=ivar) y c x1 x2
series rn = resid
eqn.makeresid rm
call within("@nas(rm)", @nas(rm), 1, 0)
series drn = abs(rm - rn)
call within("@max(drn)", @max(drn), 0, 1e-12)
freeze(tabn) eqn.table
call celltext(tabn, 5, 1, "4")
call celltext(tabn, 6, 1, "6")

' A weighted fit offers standardized residuals, e sqrt(v) over R's S.E.
' of the regression for the inverse variances v (R's lm weights v); their squares sum to
' n - k with the weights scaled, as the S.E. is of the weighted fit.
equation eqs.ls(w=v, wtype=ivar, wscale=none) y c x1 x2
eqs.makeresid re
eqs.makeresid(s) rs
series drs = abs(rs - re * @sqrt(v) / ref_ivar_se)
call within("MAKERESID(S) of WLS", @max(drs), 0, 1e-9)
equation eqd.ls(w=v, wtype=ivar) y c x1 x2
eqd.makeresid(s) rd
series rd2 = rd ^ 2
call within("sum of squared standardized", @sum(rd2), eqd.@regobs - 3, 1e-9)
eqd.makeresid(g) rg
series drg = abs(rg - resid)
call within("MAKERESID(G) of WLS is ordinary", @max(drg), 0, 1e-12)

' A program asks nothing: PROMPT makes the named series, and without a name
' each run takes the next free RESID name.
eqd.makeresid(prompt, s) rp
series drp = abs(rp - rd)
call within("MAKERESID(PROMPT) in a program", @max(drp), 0, 1e-9)
eqd.makeresid
eqd.makeresid
series dunnamed = abs(resid01 - resid02)
call within("MAKERESID without a name", @max(dunnamed), 0, 1e-9)
call within("one series per run", @isobject("resid03"), 0, 0)

' SCALE= is an expression: its value multiplies the inverse-variance
' weights, and so the weighted sum of squares, whatever form it is typed in.
scalar two = 2
equation eqone.ls(w=v, wtype=ivar, scale=1) y c x1 x2
equation eqtwo.ls(w=v, wtype=ivar, scale=two * @sqrt(1)) y c x1 x2
call within("SCALE= as an expression", eqtwo.@ssr, 2 * eqone.@ssr, 1e-9)
call within("the coefficients do not move", eqtwo.@coefs(2), eqone.@coefs(2), 1e-12)

' Frequency weights count each row f times: every statistic of the fit, the
' observations and the degrees of freedom of its tests among them, is that
' of an ordinary fit on a page where each row stands f times.
subroutine fitstats(string %eq, vector out)
  out.fill {%eq}.@coefs(1), {%eq}.@coefs(2), {%eq}.@coefs(3), {%eq}.@stderrs(1), {%eq}.@stderrs(2), {%eq}.@stderrs(3), {%eq}.@ssr, {%eq}.@r2, {%eq}.@rbar2, {%eq}.@se, {%eq}.@logl, {%eq}.@aic, {%eq}.@sc, {%eq}.@f, {%eq}.@meandep, {%eq}.@sddep, {%eq}.@regobs, {%eq}.@df
endsub
%fitstats = "coef1 coef2 coef3 stderr1 stderr2 stderr3 ssr r2 rbar2 se logl aic sc f meandep sddep regobs df"
vector(18) bycount
call fitstats("eqf", bycount)
!rows = @sum(f)
vector(!rows) rep_y
vector(!rows) rep_x1
vector(!rows) rep_x2
!r = 0
for !i = 1 to @obsrange
  for !j = 1 to f(!i)
    !r = !r + 1
    rep_y(!r) = y(!i)
    rep_x1(!r) = x1(!i)
    rep_x2(!r) = x2(!i)
  next
next
%base = @pagename
pagecreate(page=repeated) u !rows
for %v rep_y rep_x1 rep_x2 bycount
  copy {%base}\{%v} repeated\{%v}
next
mtos(rep_y, y)
mtos(rep_x1, x1)
mtos(rep_x2, x2)
equation eqr.ls y c x1 x2
vector(18) byrows
call fitstats("eqr", byrows)
for !i = 1 to 18
  call within("FWGT= against repeated rows: " + @word(%fitstats, !i), bycount(!i), byrows(!i), 1e-9)
next
call within("the degrees of freedom", bycount(18), !rows - 3, 0)
