' Coefficient uncertainty: with C=T a model that links an equation
' estimated by least squares draws the equation's coefficients in every
' repetition from their covariance V. Solved where x is 0, 1 and 2, the
' solution y = c1 + c2 x has the variances V11, V11 + 2 V12 + V22 and
' V11 + 4 V12 + 4 V22, and the mean is the deterministic solution.
include _model_checks

wfcreate(wf=coefdraws) u 60
rndseed 11
series x = nrnd
series y = 2 + 0.5 * x + nrnd
smpl 1 50
equation eq1.ls y c x
smpl 58 60
x = @trend - 57
smpl @all
sym v = eq1.@coefcov
!b1 = eq1.@coefs(1)
!b2 = eq1.@coefs(2)

' The equation's innovation is switched off: only the coefficients vary.
model m1
m1.merge eq1
m1.innov y i
m1.solveopt(s=s)
m1.stochastic(r=20000, c=t)
smpl 58 60
m1.solve
smpl @all
for !k = 0 to 2
  %d = @str(58 + !k)
  !sd = @sqrt(v(1, 1) + 2 * !k * v(1, 2) + !k ^ 2 * v(2, 2))
  call near("mean at x = " + @str(!k), @elem(y_0m, %d), !b1 + !b2 * !k, 0.04 * !sd)
  call near("s.d. at x = " + @str(!k), @elem(y_0s, %d), !sd, 0.03 * !sd)
next

' Without coefficient uncertainty the identity has nothing to vary.
m1.stochastic(c=f)
smpl 58 60
m1.solve
smpl @all
call near("s.d. without draws", @elem(y_0s, "59"), 0, 1e-4)

' With the innovation as well, the variances add. The linked equation's
' innovation has the equation's standard error (estimated over 1 to 50),
' to which the variance of its residuals is scaled; without that scaling
' (V=F) it is the mean square of the residuals over the 57 periods before
' the solve.
model m2
m2.merge eq1
m2.solveopt(s=s)
m2.stochastic(r=20000, c=t)
smpl 1 57
series e = y - !b1 - !b2 * x
scalar s2 = @sumsq(e) / 57
smpl 58 60
m2.solve
smpl @all
!sd = @sqrt(v(1, 1) + 4 * v(1, 2) + 4 * v(2, 2) + eq1.@se ^ 2)
call near("s.d. with innovations", @elem(y_0s, "60"), !sd, 0.03 * !sd)
m2.stochastic(v=f)
smpl 58 60
m2.solve
smpl @all
!sd = @sqrt(v(1, 1) + 4 * v(1, 2) + 4 * v(2, 2) + s2)
call near("s.d. with unscaled innovations", @elem(y_0s, "60"), !sd, 0.03 * !sd)
