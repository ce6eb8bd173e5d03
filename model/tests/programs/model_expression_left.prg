' A model equation whose left side is an expression of its endogenous
' variable: LOG(Y) and Y/X are solved through their inverses, DLOG(Y) and
' D(Y) by a root search at each observation, by each solver, also inside a
' simultaneous block, with add factors and in a stochastic solve; the text
' keeps the expression. A left side that reads no series cannot be solved
' for anything. Solutions are held to seven significant digits, hence the
' tolerances.
include _model_checks

wfcreate(wf=lhs) u 10
series x = @trend
series y = 1
series z = 2
series w = 1

' log(y) = 1 + 0.2*x solves to y = exp(1 + 0.2*x).
model m4
m4.append log(y) = 1 + 0.2*x
m4.solve
call near("LOG(Y) at 3", @elem(y_0, "3"), exp(1 + 0.2 * 2), 1e-5)
freeze(t4) m4.spec
%l = t4.@line(1)
call sametext("the LOG(Y) line", %l, "LOG(Y) = 1 + 0.2 * X")

' From observation 2 on: dlog(y) = 0.1 grows y at the rate exp(0.1) from 1,
' d(z) = 0.5 steps z by 0.5 from 2, w/x = 3 gives w = 3x.
model m5
m5.append dlog(y) = 0.1
m5.append d(z) = 0.5
m5.append w/x = 3
smpl 2 10
for %o g n b
  m5.solveopt(o={%o})
  m5.solve
  call near("DLOG(Y) at 7 by " + %o, @elem(y_0, "7"), exp(0.6), 1e-5)
  call near("D(Z) at 7 by " + %o, @elem(z_0, "7"), 2 + 0.5 * 6, 1e-5)
  call near("W/X at 7 by " + %o, @elem(w_0, "7"), 3 * 6, 1e-5)
next

' A simultaneous block: a reads b, b reads a; dlog(a) = 0.1*log(b) with
' b = 4 grows a by 4^0.1 each period from 1.
smpl @all
series a = 1
series b = 1
model m6
m6.append dlog(a) = 0.1*log(b)
m6.append b = 4 + a - a
smpl 2 10
for %o g n b
  m6.solveopt(o={%o})
  m6.solve
  call near("DLOG(A) at 5 by " + %o, @elem(a_0, "5"), 4 ^ 0.4, 1e-5)
next

' An intercept add factor of 0.25 on the root-searched D(Z): steps of 0.75.
smpl @all
m5.addassign z
z_a = 0.25
smpl 2 10
m5.solve
call near("D(Z) at 7 with its add factor", @elem(z_0, "7"), 2 + 0.75 * 6, 1e-5)

' An estimated D(Y) equation linked into a model: y = y(-1) + c1 + c2*x.
smpl @all
rndseed 3
series u = 10 + @cumsum(0.3 + 0.1 * x + nrnd)
equation eq3.ls d(u) c x
model m8
m8.append :eq3
smpl 2 10
m8.solve
!u6 = @elem(u_0, "6")
call near("the linked D(U) at 7", @elem(u_0, "7"), !u6 + eq3.@coefs(1) + eq3.@coefs(2) * @elem(x, "7"), 1e-4)

' Stochastic: normal innovations of variance s2 on log(q) = 1 + 0.2*x make
' q lognormal, with mean exp(mu + s2/2) and standard deviation that times
' sqrt(exp(s2) - 1), within Monte Carlo error.
smpl @all
wfcreate(wf=lognormal) u 40
rndseed 5
series x = @trend / 10
series q = exp(1 + 0.2 * x + 0.3 * nrnd)
series e = log(q) - 1 - 0.2 * x
smpl 1 30
scalar s2 = @sumsq(e) / 30
smpl @all
model m9
m9.append log(q) = 1 + 0.2 * x
m9.solveopt(s=a)
m9.stochastic(r=10000)
smpl 31 40
m9.solve
smpl @all
for !t = 31 to 40 step 9
  %d = @str(!t)
  !mean = exp(1 + 0.2 * (!t - 1) / 10 + s2 / 2)
  call near("the lognormal mean at " + %d, @elem(q_0m, %d), !mean, 0.015 * !mean)
  !sd = !mean * @sqrt(exp(s2) - 1)
  call near("the lognormal s.d. at " + %d, @elem(q_0s, %d), !sd, 0.04 * !sd)
next

series x = 1
model m7
m7.append 3 = x + 1
call fails("m7.solve", "Unable to normalize equation")
