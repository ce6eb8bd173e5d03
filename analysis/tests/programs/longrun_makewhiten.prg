' MAKEWHITEN of a group and of a series: residuals of the one-lag VAR with
' a constant against longrun_reference.py, the names by pattern, the
' coefficient matrix, the history line, and the names it refuses.
include _independence_checks
wfcreate u 100
series lr_t = @trend
series x = @sin(1.3 * lr_t * lr_t + 0.5) + 0.5 * @sin(0.4 * lr_t)
series y = @cos(0.7 * lr_t * lr_t + 1.1) + 0.3 * x
group g x y

subroutine near(string %what, scalar lr_got, scalar lr_want)
  if @isna(lr_got) or @abs(lr_got - lr_want) > 1e-10 then
    call fail(%what + " is " + @str(lr_got, "g17") + ", not " + @str(lr_want, "g17"))
  endif
endsub

g.makewhiten(coef=cw, n=gw) *_w
call near("whitened x at t = 1", x_w(2), 1.0342516011269)
call near("whitened y at t = 1", y_w(2), 0.0666107999578456)
if @isna(x_w(1)) = 0 then
  call fail("the first observation has no lag and must be NA")
endif
' rows: the constant, then x(-1) and y(-1); a column per series
call near("constant of x", cw(1, 1), 0.100336801502118)
call near("x(-1) in the equation of y", cw(2, 2), 0.191617969251406)
if @rows(cw) <> 3 or @columns(cw) <> 2 then
  call fail("the coefficients are not 3 x 2")
endif
if gw.@count <> 2 then
  call fail("the output group does not hold the two series")
endif

' A series whitens on its own lag: an AR(1).
x.makewhiten(lag=0) xa
call near("no lags leaves the centred data", xa(5), x(5) - @mean(x))
call fails("g.makewhiten *", "is an invalid wildcard expression for the MAKEWHITEN procedure. Procedure will overwrite original series")
call fails("g.makewhiten only_one", "Number of names does not match number of series")
call fails("g.makewhiten(lag=60) *_v", "Insufficient number of observations")
' a pattern can not name the outputs of a series expression
group ge x @abs(y)
call fails("ge.makewhiten *_e", "in the MAKEWHITEN procedure when there are series expressions")
' named one by one they are whitened
ge.makewhiten xe ye
if @isna(ye(2)) or @isna(xe(2)) then
  call fail("the expression's member was not whitened")
endif
' A missing observation and the one whose lag it is have no residual.
series xm = x
xm(50) = na
group gm xm y
gm.makewhiten xm_w ym_w
if @isna(xm_w(50)) = 0 or @isna(xm_w(51)) = 0 or @isna(ym_w(52)) then
  call fail("the missing observation is not passed over")
endif
