' Model variables the page holds no series of. An endogenous one solves
' into its scenario series all the same (x1 = y + 1; the pair a = 0.5 b + y,
' b = a - 1 gives a = 2 y - 1, b = 2 y - 2) and is listed as endogenous; its
' own series is never made. An exogenous one is not defined, unless the
' scenario overrides it with a series of its own. In a stochastic solve an
' equation without actuals has no residuals: it is non-stochastic, unless an
' innovation standard deviation of its own scales the draws.
include _model_checks

wfcreate(wf=newvars) u 10
series y = @trend
model m1
m1.append x1 = y + 1
m1.append a = 0.5 * b + y
m1.append b = a - 1
m1.append x2 = 2 * x1 + a
m1.solve
for !t = 1 to 10
  %d = @str(!t)
  !y = !t - 1
  call near("x1_0 at " + %d, @elem(x1_0, %d), !y + 1, 1e-10)
  call near("a_0 at " + %d, @elem(a_0, %d), 2 * !y - 1, 1e-8)
  call near("b_0 at " + %d, @elem(b_0, %d), 2 * !y - 2, 1e-8)
  call near("x2_0 at " + %d, @elem(x2_0, %d), 2 * (!y + 1) + 2 * !y - 1, 1e-8)
next
for %v x1 a b x2
  call same(%v + " made in the page", @isobject(%v), 0)
next
%m_list = m1.@endoglist
call sametext("@endoglist", %m_list, "X1 A B X2 ")
%m_list = m1.@exoglist
call sametext("@exoglist", %m_list, "Y ")

' Solved along as the alternate, it starts from NA again.
m1.scenario(n, a=_h) "High"
m1.solveopt(a=t)
m1.solve
call near("x1_h at 3", @elem(x1_h, "3"), 3, 1e-10)
call near("x1_0 at 3", @elem(x1_0, "3"), 3, 1e-10)
' CONTROL steers a target without a series: with v = x1 + g the control
' g_0 is 10 - (y + 1).
series g = 1
series tgt = 10
model m5
m5.append x1 = y + 1
m5.append v = x1 + g
m5.control g v tgt
call near("g_0 at 3", @elem(g_0, "3"), 7, 1e-8)
call near("v_0 at 3", @elem(v_0, "3"), 10, 1e-8)
' Read with a lag, it has no values before the sample to start from.
model m4
m4.append q = 0.5 * q(-1) + y
smpl 2 10
call fails("m4.solve", "missing data")
smpl @all

' An exogenous variable without a series stops the solve before any result
' series is made.
model m2
m2.append w = z + y
call fails("m2.solve", "Z is not defined")
call same("w_0 made", @isobject("w_0"), 0)
' Overridden, it is read from its scenario series, which must exist.
m2.scenario(n, a=_h) "High"
m2.override z
call fails("m2.solve", "Z_H")
series z_h = 3 * y
m2.solve
call near("w_h at 4", @elem(w_h, "4"), 12, 1e-10)
call same("z made", @isobject("z"), 0)
' The baseline solved along as the alternate does not override it.
m2.solveopt(a=t)
call fails("m2.solve", "Z is not defined")

' Stochastic: x1 has no residuals and no standard deviation, so its mean is
' the deterministic solution and its spread 0; x3's own standard deviation
' 0.5 makes it stochastic (mean within 4 standard errors of y + 2, spread
' within 4 standard errors of 0.5 at R = 4000).
model m3
m3.append x1 = y + 1
m3.append x3 = y + 2
m3.append @innov x3 0.5
m3.solveopt(s=s, d=s)
m3.stochastic(r=4000)
m3.solve
!r = 4000
for !t = 2 to 10 step 4
  %d = @str(!t)
  !y = !t - 1
  call near("x1_0m at " + %d, @elem(x1_0m, %d), !y + 1, 1e-10)
  call near("x1_0s at " + %d, @elem(x1_0s, %d), 0, 1e-10)
  call near("x3_0m at " + %d, @elem(x3_0m, %d), !y + 2, 4 * 0.5 / @sqrt(!r))
  call near("x3_0s at " + %d, @elem(x3_0s, %d), 0.5, 4 * 0.5 / @sqrt(2 * !r))
next
call same("x3 made in the page", @isobject("x3"), 0)
