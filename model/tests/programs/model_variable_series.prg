' The series a model variable stands for under the active scenario. With
' "Scenario 1" (suffix _1) active, the endogenous GDP solves into GDP_1 and
' a stochastic solve posts its mean, standard deviation and bounds into
' GDP_1M, GDP_1S, GDP_1H and GDP_1L. The exogenous X is read from X itself
' until the scenario overrides it, and from X_1 afterwards. With
' gdp = 5 + 2 x + e, the solution at observation t is 5 + 2 (t - 1), or
' 5 + 2 (t - 1 + 100) from x_1 = x + 100.
include _model_checks

wfcreate(wf=varseries) u 40
rndseed 5
series x = @trend
series e = nrnd
series gdp = 5 + 2 * x + e
series x_1 = x + 100
model m1
m1.append gdp = 5 + 2 * x
m1.scenario "Scenario 1"
smpl 31 40
m1.solve
smpl @all
call near("gdp_1 from x at 35", @elem(gdp_1, "35"), 5 + 2 * 34, 1e-10)
call same("gdp_1 before the sample", @elem(gdp_1, "30"), @elem(gdp, "30"))
m1.override x
smpl 31 40
m1.solve
smpl @all
call near("gdp_1 from x_1 at 35", @elem(gdp_1, "35"), 5 + 2 * 134, 1e-10)
call same("x kept", @elem(x, "35"), 34)

' Stochastic: the innovations are drawn with the residuals' standard
' deviation s over the 30 periods before the solve; at R = 2000 the mean is
' within 5 standard errors of the deterministic solution, the standard
' deviation within 10% of s and the bounds within 0.3 s of mean +- 1.96 s.
smpl 1 30
scalar s = @sqrt(@sumsq(e) / 30)
smpl @all
m1.solveopt(s=a)
m1.stochastic(r=2000)
smpl 31 40
m1.solve
smpl @all
for %k m s h l
  call same("gdp_1" + %k + " made", @isobject("gdp_1" + %k), 1)
next
for !t = 31 to 40 step 3
  %d = @str(!t)
  !want = 5 + 2 * (!t - 1 + 100)
  call near("gdp_1m at " + %d, @elem(gdp_1m, %d), !want, 5 * s / @sqrt(2000))
  call near("gdp_1s at " + %d, @elem(gdp_1s, %d), s, 0.1 * s)
  call near("gdp_1h at " + %d, @elem(gdp_1h, %d), @elem(gdp_1m, %d) + 1.96 * s, 0.3 * s)
  call near("gdp_1l at " + %d, @elem(gdp_1l, %d), @elem(gdp_1m, %d) - 1.96 * s, 0.3 * s)
next
call same("the override is no result", @elem(x_1, "35"), 134)

' A 22-character variable has a 24-character level series under _1, but
' its mean series would have 25: the stochastic solve fails naming it.
series abcdefghijklmnopqrstuv = 2 * x + e
model m2
m2.append abcdefghijklmnopqrstuv = 2 * x
m2.scenario "Scenario 1"
smpl 31 40
m2.solve
call near("the 24-character level", @elem(abcdefghijklmnopqrstuv_1, "35"), 68, 1e-10)
m2.solveopt(s=m)
m2.stochastic(r=50)
call fails("m2.solve", "limit exceeded when trying to add alias:  ABCDEFGHIJKLMNOPQRSTUV")
smpl @all

' An endogenous variable read at a lag that the page holds no series of
' gets its actual series, made NA: its starting values go there.
model m3
m3.append q = 0.5 * q(-1) + x
m3.scenario "Scenario 1"
smpl 2 40
call fails("m3.solve", "missing data")
call same("q made", @isobject("q"), 1)
call same("q is NA", @elem(q, "1"), na)
smpl 1 1
q = 0
smpl 2 40
m3.solve
smpl @all
call near("q_1 at 2", @elem(q_1, "2"), 1, 1e-12)
call near("q_1 at 3", @elem(q_1, "3"), 2.5, 1e-12)

' An exogenous input's innovation may be a series of deviations: 0.5 on w
' through y2 = 1 + 2 w gives one on y2, and w is left as it was.
series sdw = 0.5
series w = @trend
model m4
m4.append @identity y2 = 1 + 2 * w
m4.append @innov w sdw
m4.solveopt(s=s)
m4.stochastic(r=4000, i=n)
smpl 31 40
m4.solve
smpl @all
call near("y2_0m at 35", @elem(y2_0m, "35"), 1 + 2 * 34, 5 / @sqrt(4000))
call near("y2_0s at 35", @elem(y2_0s, "35"), 1, 0.05)
call same("w untouched", @elem(w, "35"), 34)

' A stochastic solve solves in working copies of the variables' series: with
' E=F an excluded variable reads the values its scenario's mean series
' holds, the series a stochastic solve keeps for it, and the level series
' is never read or written. v = 2 z and u = v + 1 are identities, so every
' repetition gives u = 101 where v is excluded and 2 z + 1 elsewhere.
series z = @trend
series v = 0
series u = 0
model m5
m5.append @identity v = 2 * z
m5.append @identity u = v + 1
m5.scenario "Scenario 1"
m5.exclude v("34 36")
series v_1 = 100
m5.solveopt(e=f, s=m)
m5.stochastic(r=20)
smpl 31 40
' Without a mean series the excluded periods have no values.
call fails("m5.solve", "missing data")
series v_1m = 100
m5.solve
smpl @all
call near("u_1m at 35 over the kept value", @elem(u_1m, "35"), 101, 1e-12)
call near("u_1m at 32", @elem(u_1m, "32"), 2 * 31 + 1, 1e-12)
call near("v_1m keeps its value where excluded", @elem(v_1m, "35"), 100, 1e-12)
call near("v_1m solved elsewhere", @elem(v_1m, "32"), 2 * 31, 1e-12)
call same("v_1 as it was", @elem(v_1, "32"), 100)
call same("no level series of u", @isobject("u_1"), 0)
