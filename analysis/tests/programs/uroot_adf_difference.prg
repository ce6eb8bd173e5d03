' The test of the first difference regresses D(X,2) on D(X(-1)): its
' statistic and observations are those of that equation estimated
' directly. A function item with two arguments is an expression in an
' equation or a group, while a second index of a series is refused. In a
' program PROMPT finds no one to ask and the words stand.
include _independence_checks
wfcreate u 120
rndseed 31
series e = nrnd
series x = @cumsum(@cumsum(e))

x.uroot(adf, dif=1, lag=0, c, save=v)
equation eq.ls d(x,2) d(x(-1)) c
call same("the t-statistic", v(3), eq.@tstats(1))
call same("the observations", v(1), eq.@regobs)

group g d(x,2) @movav(x,3)
call same("the group's second difference", @obs(g(1)), 118)
call same("the group's moving average", g(2)(10), (x(8) + x(9) + x(10)) / 3)
call fails("group h x(1,2)", "Too many arguments")

' A program has no one to ask: PROMPT leaves the words to stand.
freeze(tp) x.uroot(prompt, adf, lag=0, c, save=vp)
equation ep.ls d(x) x(-1) c
call same("the prompted test", vp(3), ep.@tstats(1))
