' A stochastic solve of y = 1 + 2x over the last ten of forty periods: the
' innovations come from the residuals of the thirty periods before (mean
' square s2). With normal draws the mean is the deterministic solution and
' the standard deviation the root of s2, within Monte Carlo error; the
' bounds lie 1.96 standard deviations out. Bootstrapped residuals give the
' mean shifted by the residuals' mean.
include _model_checks

wfcreate(wf=stochastic) u 40
rndseed 5
series x = @trend
series y = 1 + 2 * x + 0.5 * nrnd
series e = y - 1 - 2 * x
smpl 1 30
scalar s2 = @sumsq(e) / 30
scalar em = @mean(e)
smpl @all
model m1
m1.append y = 1 + 2 * x
m1.solveopt(s=a)
m1.stochastic(r=20000)
smpl 31 40
m1.solve
smpl @all
for !t = 31 to 40
  %d = @str(!t)
  call near("mean at " + %d, @elem(y_0m, %d), 1 + 2 * (!t - 1), 0.03 * @sqrt(s2))
  call near("s.d. at " + %d, @elem(y_0s, %d), @sqrt(s2), 0.02 * @sqrt(s2))
  call near("upper at " + %d, @elem(y_0h, %d), 1 + 2 * (!t - 1) + 1.96 * @sqrt(s2), 0.06 * @sqrt(s2))
  call near("lower at " + %d, @elem(y_0l, %d), 1 + 2 * (!t - 1) - 1.96 * @sqrt(s2), 0.06 * @sqrt(s2))
next
' The mean takes the actuals before the solve sample; the level series is
' not the stochastic solve's.
call same("mean before the sample", @elem(y_0m, "30"), @elem(y, "30"))
if @isobject("y_0") then
  seterr "a stochastic solve wrote the level series"
endif

m1.stochastic(i=b)
smpl 31 40
m1.solve
smpl @all
call near("bootstrap mean", @elem(y_0m, "35"), 1 + 2 * 34 + em, 0.03 * @sqrt(s2))
call near("bootstrap s.d.", @elem(y_0s, "35"), @sqrt(s2 - em ^ 2), 0.03 * @sqrt(s2))

' The statistics are the run's alone: a shorter second run leaves its
' mean, standard deviation and bounds NA after its sample, the mean taking
' the actuals before it.
m1.stochastic(i=n, r=2000)
smpl 31 35
m1.solve
smpl @all
call near("mean of the shorter run", @elem(y_0m, "33"), 1 + 2 * 32, 0.1 * @sqrt(s2))
call same("mean after the sample", @elem(y_0m, "38"), na)
call same("s.d. after the sample", @elem(y_0s, "38"), na)
call same("upper bound after the sample", @elem(y_0h, "38"), na)
call same("s.d. before the sample", @elem(y_0s, "30"), na)
call same("mean before the sample again", @elem(y_0m, "30"), @elem(y, "30"))

call fails("m1.stochastic(i=x)", "X")
call fails("m1.stochastic(r=0)", "R=0")

' An exogenous variable with an innovation standard deviation is shocked:
' through the identity y = 1 + 2x, a standard deviation of 0.5 on x gives
' one on y, and x itself is left as it was.
model m2
m2.append @identity y = 1 + 2 * x
m2.innov x 0.5
m2.solveopt(s=s)
m2.stochastic(r=20000, i=n)
smpl 31 40
m2.solve
smpl @all
call near("shocked mean", @elem(y_0m, "35"), 1 + 2 * 34, 0.03)
call near("shocked s.d.", @elem(y_0s, "35"), 1, 0.02)
call same("x untouched", @elem(x, "35"), 34)

' P= keeps every repetition in a page of its own: REPID and OBSID identify
' the rows, and the mean of a variable's rows at an observation is its
' mean series there.
m1.solveopt(s=m)
m1.stochastic(r=40, i=n, p=reps)
smpl 31 40
m1.solve
smpl @all
!mean35 = @elem(y_0m, "35")
pageselect reps
call same("rows", @obsrange, 400)
call same("a panel of repetitions", @ispanel, 1)
call same("last REPID", @max(repid), 40)
smpl if obsid = 5
call near("mean of the kept rows", @mean(y_0), !mean35, 1e-9)
