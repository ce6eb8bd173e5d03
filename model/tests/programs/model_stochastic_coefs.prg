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

' With the innovation as well, the variances add: the innovations' variance
' is the mean square of the residuals over the 57 periods before the solve.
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
!sd = @sqrt(v(1, 1) + 4 * v(1, 2) + 4 * v(2, 2) + s2)
call near("s.d. with innovations", @elem(y_0s, "60"), !sd, 0.03 * !sd)

'' An equation with an AR term draws its AR coefficient with the others, and
' its term is made again from each draw: with the innovation off, y at
' period 58 (x = 0) is c1 + phi (y(57) - c1 - c2 x(57)). The same draws made
' here from the Cholesky factor of the coefficient covariance give the
' second estimate of its mean and spread.
series ua = 0
smpl 2 60
ua = 0.5 * ua(-1) + nrnd
smpl @all
series ya = 2 + 0.5 * x + ua
smpl 2 50
equation eqa.ls ya c x ar(1)
smpl @all
model m4
m4.merge eqa
m4.innov ya i
m4.solveopt(s=s, d=s)
m4.stochastic(r=20000, c=t)
smpl 58 60
m4.solve
smpl @all
sym va = eqa.@coefcov
matrix lc = @cholesky(va)
if lc(1, 2) <> 0 then
  matrix lc = @transpose(lc)
endif
matrix bb = lc * @mnrnd(3, 20000)
vector(20000) one = 1
vector b1 = @transpose(@rowextract(bb, 1)) + eqa.@coefs(1) * one
vector b2 = @transpose(@rowextract(bb, 2)) + eqa.@coefs(2) * one
vector b3 = @transpose(@rowextract(bb, 3)) + eqa.@coefs(3) * one
vector u57 = @elem(ya, "57") * one - b1 - @elem(x, "57") * b2
vector y58 = b1 + @emult(b3, u57)
!sda = @stdev(y58)
call near("AR equation s.d.", @elem(ya_0s, "58"), !sda, 0.03 * !sda)
call near("AR equation mean", @elem(ya_0m, "58"), @mean(y58), 0.06 * !sda)

call fails("m2.stochastic(c=x)", "C=X")

' A linked System draws its coefficients jointly from the System's
' coefficient covariance: with both equations' innovations off, y at x = 1
' varies as c1 + c2 and w at z = 1 as c3 + c4, and y - w as
' c1 + c2 - c3 - c4 (the cross covariances of the two equations count).
series z = nrnd
series w = 1 - x + z + nrnd
smpl 1 50
system s1
s1.append y = c(1) + c(2) * x
s1.append w = c(3) + c(4) * z
s1.sur
smpl 58 60
z = 1
smpl @all
sym vs = s1.@coefcov
model m3
m3.merge s1
m3.innov y i w i
series gap = y - w
m3.append @identity gap = y - w
m3.solveopt(s=s)
m3.stochastic(r=20000, c=t)
smpl 58 60
m3.solve
smpl @all
!sdy = @sqrt(vs(1, 1) + 2 * vs(1, 2) + vs(2, 2))
!sdw = @sqrt(vs(3, 3) + 2 * vs(3, 4) + vs(4, 4))
!vd = vs(1, 1) + vs(2, 2) + vs(3, 3) + vs(4, 4) + 2 * (vs(1, 2) - vs(1, 3) - vs(1, 4) - vs(2, 3) - vs(2, 4) + vs(3, 4))
call near("system y s.d.", @elem(y_0s, "59"), !sdy, 0.03 * !sdy)
call near("system w s.d.", @elem(w_0s, "59"), !sdw, 0.03 * !sdw)
call near("system y - w s.d.", @elem(gap_0s, "59"), @sqrt(!vd), 0.03 * @sqrt(!vd))
call near("system y mean", @elem(y_0m, "59"), s1.@coefs(1) + s1.@coefs(2), 0.04 * !sdy)
