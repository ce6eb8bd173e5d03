' The bounds of a stochastic solve are the exact quantiles of all the
' repetitions whenever they fit in memory (and always with Q=E, the
' dialog's "Calc from entire sample"), and the message log says which. For
' y = 1 + 2x + e with normal innovations of variance s2 (the mean square of
' the residuals before the solve) the 95% bounds are the solution plus and
' minus 1.959964 sqrt(s2); with 20,000 repetitions the Monte Carlo error of
' a 2.5% quantile is 0.019 s.d., and the bounds must lie within four of it.
include _model_checks

wfcreate(wf=bands) u 40
rndseed 2
series x = @trend
series y = 1 + 2 * x + 0.5 * nrnd
series e = y - 1 - 2 * x
smpl 1 30
scalar s2 = @sumsq(e) / 30
smpl @all
model m1
m1.append y = 1 + 2 * x

subroutine bandsexact(model m, string %how)
  freeze(bx_log) m.msg
  !said = 0
  for !i = 1 to bx_log.@linecount
    if bx_log.@line(!i) = "Bounds: exact quantiles of all repetitions" then
      !said = !said + 1
    endif
  next
  if !said <> 1 then
    call fail(%how + ": the log does not say the bounds are exact quantiles")
  endif
  delete bx_log
  for !t = 31 to 40
    %d = @str(!t)
    call near(%how + ": upper at " + %d, @elem(y_0h, %d), 1 + 2 * (!t - 1) + 1.959964 * @sqrt(s2), 0.076 * @sqrt(s2))
    call near(%how + ": lower at " + %d, @elem(y_0l, %d), 1 + 2 * (!t - 1) - 1.959964 * @sqrt(s2), 0.076 * @sqrt(s2))
  next
endsub

m1.solveopt(s=b)
m1.stochastic(r=20000)
smpl 31 40
m1.solve
smpl @all
call bandsexact(m1, "by default")

m1.stochastic(r=20000, q=e, p=reps)
smpl 31 40
m1.solve
smpl @all
call bandsexact(m1, "stochastic(q=e)")
' Exact: the order statistics of the repetitions the page keeps, at the
' fifth period solved. c = 20000 x 0.025 + 0.5 = 500.5 puts each bound
' halfway between the 500th and 501st value from its end.
!upper35 = @elem(y_0h, "35")
!lower35 = @elem(y_0l, "35")
pageselect reps
smpl if obsid = 5
vector draws = @sort(@convert(y_0))
call near("the exact lower bound", !lower35, (draws(500) + draws(501)) / 2, 1e-12)
call near("the exact upper bound", !upper35, (draws(19500) + draws(19501)) / 2, 1e-12)
pageselect untitled

m1.stochastic(q=a)
smpl 31 40
m1.solve(s=b, r=20000, q=e)
smpl @all
call bandsexact(m1, "solve(q=e)")

call fails("m1.stochastic(q=x)", "Bad solve option")
call fails("m1.solve(q=x)", "Bad solve option")
