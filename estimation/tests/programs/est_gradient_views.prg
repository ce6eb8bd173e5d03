' The gradients of the objective and the derivatives of the specification.
' A linear expression moved off its estimates has the closed forms
' g = -2 X'e and, since (X'X)^-1 X'e = b - c, the weighted gradient
' (X'X)^-1 g = -2 (b - c); its per-observation series are -2 e x and its
' derivatives -x. A zero coefficient in front of another makes the
' Hessian approximation singular, so no weighted gradient.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

' The row of the table whose first cell is the text; 0 when none.
subroutine findrow(table tb, string %label, scalar row)
  row = 0
  for !fr = 1 to 40
    if tb(!fr, 1) = %label then
      row = !fr
      exitloop
    endif
  next
endsub

equation eqn.ls y = c(1) + c(2) * x
!b1 = c(1)
!b2 = c(2)
c(1) = !b1 + 0.5
c(2) = !b2 - 0.25
series e = y - c(1) - c(2) * x
series ex = e * x
freeze(tg) eqn.grads
scalar r = 0
call findrow(tg, "C(1)", r)
if r = 0 then
  seterr "no C(1) row in the gradients table"
endif
call within("sum for C(1)", @val(tg(r, 2)), -2 * @sum(e), 1e-6)
call within("mean for C(2)", @val(tg(r + 1, 3)), -2 * @sum(ex) / 300, 1e-6)
call within("weighted C(1)", @val(tg(r, 4)), 1, 1e-6)
call within("weighted C(2)", @val(tg(r + 1, 4)), -0.5, 1e-6)
if tg(1, 1) <> "Gradients of the Objective Function" or tg(3, 1) <> "Equation: EQN" then
  seterr "gradients table heading: " + tg(1, 1) + " / " + tg(3, 1)
endif

eqn.makegrads gc gx
eqn.makederivs dc dx
series gap = @abs(gx + 2 * ex)
call within("gradient series", @max(gap), 0, 1e-7)
gap = @abs(dx + x)
call within("derivative series", @max(gap), 0, 1e-7)
gap = @abs(dc + 1)
call within("derivative of the constant", @max(gap), 0, 1e-7)

' Fewer names than coefficients: the rest take the next free GRAD names;
' N= groups what was made.
eqn.makegrads(n=gset) gfirst
if not @isobject("grad01") or gset.@count <> 2 then
  seterr "MAKEGRADS should make GRAD01 and a group of two"
endif
gap = @abs(grad01 + 2 * ex)
call within("unnamed gradient", @max(gap), 0, 1e-7)

freeze(td) eqn.derivs
if td(1, 1) <> "Derivatives of the Equation Specification" or @instr(td(4, 1), "Specification: RESID = Y") <> 1 then
  seterr "derivatives table heading: " + td(1, 1) + " / " + td(4, 1)
endif

' Analytic derivatives print as the symbolic library simplifies them, of
' the residual and so negated; AR terms have none of their own.
equation eqd.ls(deriv=aa) y = c(1) + c(2) * exp(c(3) * x)
freeze(tdd) eqd.derivs
call findrow(tdd, "C(3)", r)
if r = 0 or tdd(r, 2) <> "-c(2)*x*exp(c(3)*x)" or tdd(r - 2, 2) <> "-1" then
  seterr "analytic derivatives of the residual"
endif
call findrow(tdd, "Computed using analytic derivatives", r)
if r = 0 then
  seterr "the DERIV option's derivative line is missing"
endif
equation eqr.ls y c x ar(1)
freeze(tr) eqr.derivs
call findrow(tr, "X", r)
if r = 0 or tr(r, 2) <> "-x" or tr(r + 1, 1) <> "*Note: derivative expressions do not account for ARMA components" then
  seterr "the AR equation's derivatives"
endif

equation eqs.ls y = c(1) + c(2) * exp(c(3) * x)
c(2) = 0
freeze(ts) eqs.grads
call findrow(ts, "C(3)", r)
if r = 0 or @val(ts(r, 2)) <> 0 or ts(r, 4) <> "NA" or ts(r - 1, 4) <> "NA" then
  seterr "a singular Hessian approximation should leave the weighted gradients NA"
endif

' A weighted least-squares list names its weight series.
series wt = 1 + @trend / 100
equation eqw.ls(w=wt) y c x
freeze(tw) eqw.grads
call findrow(tw, "Weighting series: WT", r)
if r = 0 then
  seterr "the weighted equation's table has no weighting line"
endif
series fw = 1 + (x > 0)
equation eqf.ls(fwgt=fw) y c x
freeze(tf) eqf.grads
call findrow(tf, "Frequency weight series: FW", r)
if r = 0 then
  seterr "the frequency-weighted equation's table has no frequency line"
endif
call findrow(tw, "Variable", r)
if r = 0 or tw(r + 2, 1) <> "C" or tw(r + 3, 1) <> "X" then
  seterr "a list specification's rows are its variables"
endif

' An ARCH equation's gradients vanish at tight estimates, and the table's
' sums are those of its gradient series. Plain GARCH takes its variance
' scores analytically and its mean's numerically, unless DERIV= asks for
' numeric ones.
equation eqa.arch(1,1,c=1e-10) y c x
freeze(ta) eqa.grads
eqa.makegrads ag1 ag2 ag3 ag4 ag5
call findrow(ta, "Computed using analytic and (where necessary) accurate", r)
if r = 0 then
  seterr "the GARCH table should name its analytic variance scores"
endif
equation eqan.arch(1,1,deriv=an,c=1e-10) y c x
freeze(tan) eqan.grads
call findrow(tan, "Computed using accurate numeric derivatives", r)
if r = 0 then
  seterr "the ARCH table should name its numeric scores"
endif
' Both kinds of scores reach the same estimates and standard errors.
for !j = 1 to 5
  call within("analytic coef " + @str(!j), eqa.@coefs(!j), eqan.@coefs(!j), 1e-6)
  call within("analytic s.e. " + @str(!j), eqa.@stderrs(!j), eqan.@stderrs(!j), 1e-5)
next
call findrow(ta, "Coefficient", r)
if r = 0 then
  seterr "the ARCH gradients table has no Coefficient header"
endif
for !j = 1 to 5
  gap = @abs(ag{!j})
  !size = @sum(gap)
  if @abs(@val(ta(r + 1 + !j, 2)) - @sum(ag{!j})) > 1e-6 * !size then
    seterr "ARCH sum " + @str(!j) + " differs from its series"
  endif
  if @abs(@sum(ag{!j})) > 1e-3 * !size then
    seterr "ARCH gradient " + @str(!j) + " does not vanish at the estimates"
  endif
next

' A mean that is only a constant takes its score analytically too, with
' normal errors and with t errors alike: the same estimates and standard
' errors as the numeric scores give, and gradients that vanish.
for %d normal tdist
  %o = ""
  if %d = "tdist" then
    %o = "tdist,"
  endif
  equation eqc_{%d}.arch(1,1,{%o}c=1e-10) y c
  freeze(tc_{%d}) eqc_{%d}.grads
  call findrow(tc_{%d}, "Computed using analytic derivatives", r)
  if r = 0 then
    seterr %d + ": the GARCH table with a constant mean should call every score analytic"
  endif
  equation eqcn_{%d}.arch(1,1,{%o}deriv=an,c=1e-10) y c
  !k = eqc_{%d}.@ncoef
  for !j = 1 to !k
    call within(%d + " constant-mean coef " + @str(!j), eqc_{%d}.@coefs(!j), eqcn_{%d}.@coefs(!j), 1e-6)
    call within(%d + " constant-mean s.e. " + @str(!j), eqc_{%d}.@stderrs(!j), eqcn_{%d}.@stderrs(!j), 1e-5)
  next
  call within(%d + " constant-mean log likelihood", eqc_{%d}.@logl, eqcn_{%d}.@logl, 1e-10)
  eqc_{%d}.makegrads(n=gc_{%d}) cg1 cg2 cg3 cg4
  for !j = 1 to 4
    gap = @abs(cg{!j})
    if @abs(@sum(cg{!j})) > 1e-4 * @sum(gap) then
      seterr %d + ": constant-mean gradient " + @str(!j) + " does not vanish at the estimates"
    endif
  next
  delete cg1 cg2 cg3 cg4
next

freeze(gg) eqn.grads(g)
freeze(gd) eqa.derivs(g)
if not @isobject("gg") or not @isobject("gd") then
  seterr "the gradient and derivative graphs were not made"
endif
call fails("eqn.grads(t, g)", "in options")
