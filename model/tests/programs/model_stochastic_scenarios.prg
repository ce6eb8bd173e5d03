' Stochastic solves of the alternate scenario and of equations with ARMA
' terms.
'
' With cons = 10 + 0.5 y + e and the identity y = cons + g, the solution is
' y = 20 + 2 g + 2 e and cons = 20 + g + 2 e. The scenario "High" reads g
' from g_h = g + 10 and is solved with the baseline as its alternate
' (A=T): both scenarios take the same draws, so the deviation of y is 20
' in every repetition, and each scenario's mean and standard deviation
' follow the closed form.
include _model_checks

wfcreate(wf=stochscen) u 40
rndseed 3
series g = @trend
series e = 0.5 * nrnd
series y = 20 + 2 * g + 2 * e
series cons = y - g
series g_h = g + 10
smpl 1 30
scalar s2 = @sumsq(e) / 30
smpl @all
model m1
m1.append cons = 10 + 0.5 * y
m1.append @identity y = cons + g
m1.scenario(n, a=_h) "High"
m1.override g
m1.scenario(c) "Baseline"
m1.solveopt(s=a, a=t, d=s)
m1.stochastic(r=10000)
smpl 31 40
m1.solve
smpl @all
!sd = 2 * @sqrt(s2)
for !t = 31 to 40 step 3
  %d = @str(!t)
  call near("y_hm at " + %d, @elem(y_hm, %d), 20 + 2 * (!t - 1 + 10), 0.04 * !sd)
  call near("y_0m at " + %d, @elem(y_0m, %d), 20 + 2 * (!t - 1), 0.04 * !sd)
  call near("cons_hm at " + %d, @elem(cons_hm, %d), 20 + (!t - 1 + 10), 0.04 * !sd)
  call near("y_hs at " + %d, @elem(y_hs, %d), !sd, 0.03 * !sd)
  call near("y_0s at " + %d, @elem(y_0s, %d), !sd, 0.03 * !sd)
  call near("y_hh at " + %d, @elem(y_hh, %d), @elem(y_hm, %d) + 1.96 * !sd, 0.08 * !sd)
  call near("y_0l at " + %d, @elem(y_0l, %d), @elem(y_0m, %d) - 1.96 * !sd, 0.08 * !sd)
  ' The deviations: the same draws in both scenarios.
  call near("y_h_0m at " + %d, @elem(y_h_0m, %d), 20, 1e-8)
  call near("y_h_0h at " + %d, @elem(y_h_0h, %d), 20, 1e-8)
  call near("cons_h_0l at " + %d, @elem(cons_h_0l, %d), 10, 1e-8)
next
' The alternate's mean starts from the actuals, as the active's does.
call same("y_0m before the sample", @elem(y_0m, "30"), @elem(y, "30"))
' The level series are not the stochastic solve's.
if @isobject("y_h") or @isobject("y_0") then
  seterr "a stochastic solve left level series"
endif

' MAKEGROUP gathers both scenarios' statistics and the deviations'.
m1.makegroup(c, d, s=s) grp y
%names = grp.@members
call sametext("stochastic group", %names, "Y_HM Y_HS Y_0M Y_0S Y_H_0M Y_H_0S ")

' P= keeps both scenarios' repetitions: the alternate's column beside the
' active's, 20 apart in every row.
m1.solveopt(s=m)
m1.stochastic(r=30, p=reps)
smpl 31 40
m1.solve
smpl @all
%solved = @pagename
pageselect reps
series gapy = y_h - y_0
call same("rows", @obsrange, 300)
call near("largest gap", @max(gapy), 20, 1e-8)
call near("smallest gap", @min(gapy), 20, 1e-8)
pageselect {%solved}
m1.stochastic(p="")

' A shocked exogenous variable that the scenario overrides is shocked
' around its override series, with the same draw in both scenarios.
model m2
m2.append @identity y = 1 + 2 * g
m2.innov g 0.5
m2.scenario(n, a=_h) "High"
m2.override g
m2.scenario(c) "Baseline"
m2.solveopt(s=s, a=t)
m2.stochastic(r=10000)
smpl 31 40
m2.solve
smpl @all
call near("shocked y_hm", @elem(y_hm, "35"), 1 + 2 * 44, 0.03)
call near("shocked y_hs", @elem(y_hs, "35"), 1, 0.03)
call near("shocked y_0m", @elem(y_0m, "35"), 1 + 2 * 34, 0.03)
call near("shocked deviation", @elem(y_h_0m, "35"), 20, 1e-8)
call same("g_h untouched", @elem(g_h, "35"), 44)

' ARMA terms: y = 1 + u with u an AR(1) of coefficient 0.5. In a dynamic
' solve from period 31 the mean follows the forecast 1 + 0.5^h u(30) and
' the variance grows as s2 (1 - 0.25^h) / (1 - 0.25), s2 the mean square of
' the innovations over the periods before.
rndseed 8
series u = 0
smpl 2 40
u = 0.5 * u(-1) + nrnd
smpl @all
series ya = 1 + u
model m3
m3.append ya = 1 + [ar(1)=0.5]
m3.solveopt(s=s, d=d)
m3.stochastic(r=20000)
smpl 2 30
series v = u - 0.5 * u(-1)
scalar s2a = @sumsq(v) / 29
smpl 31 40
m3.solve
smpl @all
!u30 = @elem(u, "30")
for !h = 1 to 5 step 2
  %d = @str(30 + !h)
  !sdh = @sqrt(s2a * (1 - 0.25 ^ !h) / 0.75)
  call near("AR mean at " + %d, @elem(ya_0m, %d), 1 + 0.5 ^ !h * !u30, 0.03 * !sdh)
  call near("AR s.d. at " + %d, @elem(ya_0s, %d), !sdh, 0.03 * !sdh)
next
' A static solve reads the actual lagged disturbances: every period has the
' innovations' spread.
m3.solveopt(d=s)
smpl 31 40
m3.solve
smpl @all
call near("static AR s.d.", @elem(ya_0s, "35") / @sqrt(s2a), 1, 0.03)

' An MA(1) term of 0.4: one period out the spread is the innovations', from
' the second on it is larger by the root of 1 + 0.4^2.
model m4
m4.append ya = 1 + [ma(1)=0.4]
m4.solveopt(s=s, d=d)
m4.stochastic(r=20000)
smpl 31 40
m4.solve
smpl @all
call near("MA spread ratio", @elem(ya_0s, "34") / @elem(ya_0s, "31"), @sqrt(1.16), 0.03)
