' Least squares takes its regressors as their own instruments: the
' residuals are orthogonal to them, so the J-statistic is zero in the list
' and the explicit form alike.
include _ls_small

equation eq1.ls y c x1 x2
equation eq2.ls y = c(1) + c(2) * x1 + c(3) * x2
if @isna(eq1.@jstat) or @abs(eq1.@jstat) > 1e-10 then
  seterr "eq1.@jstat is " + @str(eq1.@jstat)
endif
if @isna(eq2.@jstat) or @abs(eq2.@jstat) > 1e-10 then
  seterr "eq2.@jstat is " + @str(eq2.@jstat)
endif
