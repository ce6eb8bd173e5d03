' Series expressions given to the statistics functions in a command (a
' scalar, a control variable, an IF condition) are evaluated over the
' observations of the current sample, as in a series assignment: operators,
' powers, comparisons, lags and leads, functions and nested statistics, NA
' values left out. Whole matrices and vectors keep their matrix meaning; a
' matrix element is a number. Values are closed forms of x = 1..10 (the
' correlation from Python's statistics module).
include _fn_checks
wfcreate u 10
series xa = @obsnum
series xb = 2
series xn = xa
xn(4) = na
scalar half = 0.5
!k = 3
matrix(2, 2) m = 3
vector(3) v
v.fill 1, 2, 3
vector(10) w = 1
group g xa xb

' over the whole page
call near("@mean(xa * xb)", 11, 1e-15)
call near("@sum(xa ^ 2)", 385, 1e-15)
call near("@sum(xa / xb)", 27.5, 1e-15)
call near("@sum(xa > 3)", 7, 0)
call near("@sum(xa >= 3 and xa <= 5)", 3, 0)
call near("@sum(xa(-1) * xb)", 90, 1e-15)
call near("@sum(xa(1) * xb)", 108, 1e-15)
call near("@obs(xa(-2) + 0)", 8, 0)
call near("@nas(xa(-2) + 0)", 2, 0)
call near("@sum(log(xa))", 15.104412573075514, 1e-14)
call near("@max(abs(xa - 20))", 19, 0)
call near("@min(-xa)", -10, 0)
call near("@var(xa * 2)", 33, 1e-14)
call near("@stdev(xa + 5)", 3.0276503540974917, 1e-14)
call near("@median(xa * xa)", 30.5, 1e-15)
call near("@quantile(xa * 2, 0.5)", 11, 1e-15)
call near("@sum((xa - @mean(xa)) ^ 2)", 82.5, 1e-14)
call near("@sum(@iif(xa > 5, xa, 0))", 40, 0)
call near("@sum(xa * half)", 27.5, 1e-15)
call near("@sum(xa * !k)", 165, 1e-15)
call near("@sum(g(2) * xa)", 110, 1e-15)
call near("@sum(xa(-!k + 2) * 1)", 45, 1e-15)
call near("@cov(xa * 2, xa)", 16.5, 1e-14)
call near("@cor(xa ^ 2, xa)", 0.9745586289152093, 1e-13)
call near("@cor(xa * 2, -xa)", -1, 1e-14)
call near("@inner(xa * 1, xb)", 110, 1e-15)
call near("@rmse(xa + 1, xa)", 1, 1e-15)
call near("@elem(xa * 2, ""7"")", 14, 0)
' division by zero at one observation is NA there, not an error
call near("@sum(xa / (xa - 4))", 11.466666666666667, 1e-14)

' the statement forms users write
!r = @mean(xa * xb) / @mean(xb)
if !r <> 5.5 then
  call fail("!r = @mean(xa * xb) / @mean(xb) gives " + @str(!r))
endif
series dd = xa - xa
if not @max(abs(dd)) < 1e-6 then
  call fail("@max(abs(dd)) < 1e-6 is not true")
endif

' NA in a series: left out of the statistic, counted by @NAS
call near("@sum(xn * xb)", 102, 1e-15)
call near("@obs(xn * xb)", 9, 0)
call near("@nas(xn * xb)", 1, 0)
call near("@mean(xn ^ 2)", 41, 1e-15)
call near("@sum(xn > 3)", 6, 0)
call near("@cor(xn * 1, xa * 1)", 1, 1e-14)
' an equality with NA is the NA test, also when the line runs again
for !i = 1 to 2
  !nas = @sum(xn = na)
  if !nas <> 1 then
    call fail("@sum(xn = na) gives " + @str(!nas) + " in round " + @str(!i))
  endif
next

' over a range and over a condition
smpl 3 7
call nearinsample("@sum(xa * xb)", 50, 1e-15)
call nearinsample("@mean(xa ^ 2)", 27, 1e-15)
call nearinsample("@sum(xa(-1) * xb)", 40, 1e-15)
call nearinsample("@obs(xa > 5)", 5, 0)
smpl if xa > 5
call nearinsample("@sum(xa * 1)", 40, 1e-15)
smpl @all

' matrices keep their algebra; an element is a number
call nearscalar("@sum(v * @transpose(v))", 36, 0)
call nearscalar("@sum(@transpose(v) * v)", 14, 0)
call nearscalar("@sum(v + 1)", 9, 0)
call nearscalar("@sum(xa + w)", 65, 0)
call near("@sum(xa * m(2, 1))", 165, 1e-15)

' errors
call fails("scalar z = @sum(xa * nosuch)", "NOSUCH is not defined")
call fails("scalar z = @sum(xa(na) * 2)", "NA used as index")
call fails("scalar z = @sum(xa * m)", "Sizes do not match")
' a matrix function keeps its own rule
call fails("scalar z = @sum(@transpose(xa) * xb)", "Transpose requires a matrix or vector")
