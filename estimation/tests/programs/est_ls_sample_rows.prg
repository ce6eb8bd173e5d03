' Least squares over a sample that starts past the first observation (read
' in place from its first row) and over a sample with gaps (read through
' its row list), with and without inverse-variance weights: coefficients and
' the (weighted) sum of squared residuals against R 4.2's lm() on the same
' data, and RESID holding the residuals in the sample and NA outside it.
' Reference: R, lm(y ~ x1 + x2, subset = s, weights = w), the data below
' written out in R as t <- 1:200, x1 <- sin(t), x2 <- cos(1.7*t) + t/100,
' y <- 1 + 2*x1 - x2 + 0.3*sin(5.3*t), w <- 1 + (t %% 7)/3; s1 is t in
' 21..180, s2 drops every t divisible by 4.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 200
series t = @trend + 1
series x1 = sin(t)
series x2 = cos(1.7 * t) + t / 100
series y = 1 + 2 * x1 - x2 + 0.3 * sin(5.3 * t)
series w = 1 + @mod(t, 7) / 3

subroutine check(string %eq, scalar b0, scalar b1, scalar b2, scalar ssr)
  call nearscalar(%eq + ".@coefs(1)", b0, 1e-10)
  call nearscalar(%eq + ".@coefs(2)", b1, 1e-10)
  call nearscalar(%eq + ".@coefs(3)", b2, 1e-10)
  call nearscalar(%eq + ".@ssr", ssr, 1e-10)
endsub

smpl 21 180
equation e1.ls y c x1 x2
call check("e1", 0.99797798060485, 2.02543812506205, -0.998443005877723, 7.15969148104119)
smpl @all
series fitted1 = y - e1.@coefs(1) - e1.@coefs(2) * x1 - e1.@coefs(3) * x2
if @isna(resid(20)) = 0 or @isna(resid(181)) = 0 or @abs(resid(21) - fitted1(21)) > 1e-12 or @abs(resid(180) - fitted1(180)) > 1e-12 then
  call fail("RESID after the sample 21 180: " + @str(resid(20)) + " " + @str(resid(21)) + " " + @str(resid(180)) + " " + @str(resid(181)))
endif
smpl 21 180
equation e2.ls(w=w, wtype=ivar, wscale=none) y c x1 x2
call check("e2", 1.00332455093979, 2.02562354229873, -1.00464838614539, 14.2907326653451)

smpl if @mod(t, 4) <> 0
equation e3.ls y c x1 x2
call check("e3", 0.994842852885069, 2.01950002093882, -0.997838771927915, 6.71589669842534)
smpl @all
if @isna(resid(4)) = 0 or @isna(resid(5)) then
  call fail("RESID over the sample with gaps: " + @str(resid(4)) + " " + @str(resid(5)))
endif
smpl if @mod(t, 4) <> 0
equation e4.ls(w=w, wtype=ivar, wscale=none) y c x1 x2
call check("e4", 1.00524506932067, 2.0201864672457, -1.00910277486061, 13.3733388513591)
