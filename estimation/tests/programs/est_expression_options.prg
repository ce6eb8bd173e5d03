' A bandwidth, a lag or a weight scale given as an expression is evaluated
' once for each estimate: the value the check accepts is the value the
' estimate is made with and the value the output shows. A random draw
' stands for any expression whose value changes from one evaluation to the
' next: under a fixed seed each estimate takes exactly one draw, so the k-th
' estimate sees the k-th draw of the sequence drawn here beforehand. A draw
' out of range is refused with the option's message; any other is used, and
' the estimate equals the one made with that number given as a plain value.
include ../../../lang/tests/programs/_fn_checks
include _cointreg_reference
smpl 1 100
!n = 12
rndseed 7
vector(!n) draws
for !i = 1 to !n
  draws(!i) = @rnd * 20 - 9
next

' The estimate of the statement is refused with the message when `draw` is
' negative (a value out of range maps to a negative one), made otherwise.
subroutine estimate(string %what, string %statement, scalar draw, string %refusal)
  clearerrs
  setmaxerrs 2
  {%statement}
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if draw < 0 and !count = 0 then
    call fail(%what + ": the draw " + @str(draw, "g17") + " is not refused")
  endif
  if draw < 0 and @instr(%message, %refusal) = 0 then
    call fail(%what + ": the draw " + @str(draw, "g17") + " is refused with [" + %message + "]")
  endif
  if draw >= 0 and !count > 0 then
    call fail(%what + ": the draw " + @str(draw, "g17") + " is refused with [" + %message + "]")
  endif
endsub

%bandwidth = "Invalid specification for the user-specified bandwidth (must be greater than or equal to 0)"

' Fully modified least squares: the long-run covariance's line shows the
' bandwidth, and the estimate is the one of the plain value.
rndseed 7
for !i = 1 to !n
  scalar bwv = draws(!i)
  %what = "cointreg, estimate " + @str(!i)
  call estimate(%what, "equation ec.cointreg(kern=bart, bw=@rnd*20-9) y x1 x2", bwv, %bandwidth)
  if bwv >= 0 then
    freeze(tc) ec.output
    %line = tc(7, 1)
    if @instr(%line, "User bandwidth = " + @str(bwv, "f.4") + ")") = 0 then
      call fail(%what + ": the output reads [" + %line + "] for the draw " + @str(bwv, "g17"))
    endif
    delete tc
    equation rc.cointreg(kern=bart, bw=bwv) y x1 x2
    for !j = 1 to 2
      call within(%what + ", coefficient " + @str(!j), ec.@coefs(!j), rc.@coefs(!j), 0)
      call within(%what + ", standard error " + @str(!j), ec.@stderrs(!j), rc.@stderrs(!j), 0)
    next
  endif
next

' Least squares with a HAC covariance: the equation reports the bandwidth
' it used.
rndseed 7
for !i = 1 to !n
  scalar bwv = draws(!i)
  %what = "ls cov=hac, estimate " + @str(!i)
  call estimate(%what, "equation el.ls(cov=hac, covbw=@rnd*20-9) y c x1", bwv, %bandwidth)
  if bwv >= 0 then
    call within(%what + ", @hacbw", el.@hacbw, bwv, 0)
    equation rl.ls(cov=hac, covbw=bwv) y c x1
    for !j = 1 to 2
      call within(%what + ", standard error " + @str(!j), el.@stderrs(!j), rl.@stderrs(!j), 0)
    next
  endif
next

' Dynamic least squares with a fixed lag: the heading shows the lag.
rndseed 7
for !i = 1 to !n
  scalar lagv = @floor(draws(!i) / 2)
  %what = "dols, estimate " + @str(!i)
  call estimate(%what, "equation ed.cointreg(method=dols, lag=@floor((@rnd*20-9)/2), lead=1) y x1 x2", lagv, "Invalid specification for the lag-length (must be greater than or equal to 0)")
  if lagv >= 0 then
    freeze(td) ed.output
    %line = td(7, 1)
    if %line <> "Lags and leads: lag=" + @str(lagv) + ", lead=1 (fixed)" then
      call fail(%what + ": the heading reads [" + %line + "] for the lag " + @str(lagv))
    endif
    delete td
    equation rd.cointreg(method=dols, lag=lagv, lead=1) y x1 x2
    for !j = 1 to 2
      call within(%what + ", coefficient " + @str(!j), ed.@coefs(!j), rd.@coefs(!j), 0)
    next
  endif
next

' Weighted least squares with a scale for the weights: refused unless the
' scale is positive; the equation reports the scale it used.
rndseed 7
series wv = 1 + @abs(x2)
for !i = 1 to !n
  scalar sv = draws(!i) / 10
  %what = "ls scale, estimate " + @str(!i)
  call estimate(%what, "equation ew.ls(w=wv, scale=(@rnd*20-9)/10) y c x1", sv, "Invalid specification for the variance weighting scale")
  if sv > 0 then
    call within(%what + ", @wgtscale", ew.@wgtscale, sv, 0)
    equation rw.ls(w=wv, scale=sv) y c x1
    for !j = 1 to 2
      call within(%what + ", standard error " + @str(!j), ew.@stderrs(!j), rw.@stderrs(!j), 0)
    next
  endif
next

' Quantile regression: refused unless the quantile lies inside 0 to 1 (tau
' (1 - tau) is then negative); the estimate is the one of the plain value.
rndseed 7
for !i = 1 to !n
  scalar tau = draws(!i) / 10
  %what = "qreg, estimate " + @str(!i)
  call estimate(%what, "equation eq.qreg(quant=(@rnd*20-9)/10) y c x1", tau * (1 - tau), "Quantile value must be between 0 and 1")
  if tau > 0 and tau < 1 then
    equation rq.qreg(quant=tau) y c x1
    for !j = 1 to 2
      call within(%what + ", coefficient " + @str(!j), eq.@coefs(!j), rq.@coefs(!j), 0)
    next
  endif
next

' A quantile regression's bootstrap: the replications, the observations of
' each draw and the seed give the standard errors of the plain values.
!b = 4
vector(3 * !b) bdraws
rndseed 8
for !i = 1 to 3 * !b
  bdraws(!i) = @rnd
next
rndseed 8
for !i = 1 to !b
  %what = "qreg bootstrap " + @str(!i)
  !reps = @floor(bdraws(3 * !i - 2) * 20) + 10
  !obs = @floor(bdraws(3 * !i - 1) * 40) + 60
  !seed = @floor(bdraws(3 * !i) * 999)
  equation eb.qreg(cov=boot, btmethod=pair, btreps=@floor(@rnd*20)+10, btobs=@floor(@rnd*40)+60, btseed=@rnd*999) y c x1
  equation rb.qreg(cov=boot, btmethod=pair, btreps=!reps, btobs=!obs, btseed=!seed) y c x1
  for !j = 1 to 2
    call within(%what + ", standard error " + @str(!j), eb.@stderrs(!j), rb.@stderrs(!j), 0)
  next
next

' The quantile process: a count of one is refused; none (the equation's own
' quantile) and two leave no quantile but the equation's own to test; any
' other saves the coefficients of that count given as a plain value. An
' interval size outside 0 to 1 is refused.
equation ep.qreg y c x1
rndseed 9
for !i = 1 to !n
  draws(!i) = @floor(@rnd * 6)
next
rndseed 9
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "process count " + @str(!i) + " (" + @str(v) + ")"
  %refusal = "for the number of quantiles"
  if v <> 1 then
    %refusal = "Insufficient number of quantiles to test"
  endif
  call estimate(%what, "freeze(tp) ep.qrprocess(n=@floor(@rnd*6), coefout=cp)", (v > 2) - .5, %refusal)
  if v > 2 then
    freeze(tr) ep.qrprocess(n=v, coefout=cr)
    call within(%what + ", coefficients", @max(@abs(cp - cr)), 0, 0)
    call within(%what + ", columns", @columns(cp), @columns(cr), 0)
    delete tp tr cp cr
  endif
next
rndseed 10
for !i = 1 to !n
  draws(!i) = @rnd * 1.4 - 0.2
next
rndseed 10
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "process interval size " + @str(!i) + " (" + @str(v, "g17") + ")"
  call estimate(%what, "freeze(gp) ep.qrprocess(graph, size=@rnd*1.4-0.2)", (v > 0 and v < 1) - .5, "for the confidence interval size")
  if @isobject("gp") then
    delete gp
  endif
next
' Each of these views takes one draw, so the draw after it is the
' sequence's second.
rndseed 11
draws(1) = @rnd
draws(2) = @rnd
table(3, 1) views
views(1, 1) = "ep.qrprocess(n=@floor(@rnd*5)+3)"
views(2, 1) = "ep.qrprocess(graph, size=@rnd*.5+.25)"
views(3, 1) = "ep.qrslope(n=@floor(@rnd*5)+3)"
for !c = 1 to 3
  %view = views(!c, 1)
  rndseed 11
  freeze(tv) {%view}
  delete tv
  call within("draws of " + %view, @rnd, draws(2), 0)
next
