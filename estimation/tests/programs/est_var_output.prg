' The estimation output of a VAR, frozen from OUTPUT: the header lines, the
' coefficient block with standard errors and t-statistics against
' statsmodels (make_var_statsmodels.py), the equation statistics and the
' system rows (the cells show rounded numbers: the members check the
' digits); a one-equation VAR of one regressor shows F as NA and no
' system rows, and a perfect fit leaves its likelihood cells empty.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons dlinv @ c
freeze(t1) v1.output
call celltext(t1, 1, 1, "Vector Autoregression Estimates")
call celltext(t1, 3, 1, "Sample (adjusted): 1959Q4 2009Q3")
call celltext(t1, 4, 1, "Included observations: 200 after adjustments")
call celltext(t1, 5, 1, "Standard errors in ( ) & t-statistics in [ ]")
call celltext(t1, 7, 2, "DLGDP")
call celltext(t1, 7, 4, "DLINV")
call celltext(t1, 9, 1, "DLGDP(-1)")
call celltext(t1, 13, 1, "DLGDP(-2)")
call celltext(t1, 33, 1, "C")
for !e = 1 to 3
  for !j = 1 to 7
    %at = @str(!e) + "_" + @str(!j)
    call cellnear(t1, 5 + 4 * !j, 1 + !e, var2_b{%at}, 6e-7)
    %se = t1(6 + 4 * !j, 1 + !e)
    call within("se cell " + %at, @val(@mid(%se, 2, @len(%se) - 2)), var2_se{%at}, 5e-3)
    %t = t1(7 + 4 * !j, 1 + !e)
    call within("t cell " + %at, @val(@mid(%t, 2, @len(%t) - 2)), var2_b{%at} / var2_se{%at}, 5e-3)
  next
  call cellnear(t1, 37, 1 + !e, ref2_r2_{!e}, 5e-7)
  call cellnear(t1, 38, 1 + !e, ref2_rbar2_{!e}, 5e-7)
  call cellnear(t1, 41, 1 + !e, ref2_f_{!e}, 5e-6 * ref2_f_{!e})
  call cellnear(t1, 42, 1 + !e, ref2_logl_{!e}, 5e-6 * @abs(ref2_logl_{!e}))
next
call celltext(t1, 37, 1, "R-squared")
call celltext(t1, 46, 1, "S.D. dependent")
call celltext(t1, 48, 1, "Determinant resid covariance (dof adj.)")
call cellnear(t1, 48, 3, var2_detresid, 5e-3 * var2_detresid)
call celltext(t1, 50, 1, "Log likelihood")
call cellnear(t1, 50, 3, var2_logl, 5e-6 * @abs(var2_logl))
call celltext(t1, 52, 1, "Schwarz criterion")
call cellnear(t1, 52, 3, var2_sc, 5e-6 * @abs(var2_sc))

' One equation, one regressor: F is NA and there are no system rows.
var v2.ls 1 1 dlgdp @
freeze(t2) v2.output
' (the sample line wraps in the narrow table)
call celltext(t2, 10, 1, "DLGDP(-1)")
call celltext(t2, 18, 1, "F-statistic")
call celltext(t2, 18, 2, "NA")
call celltext(t2, 23, 1, "S.D. dependent")
call celltext(t2, 25, 1, "")

' An exact fit has no likelihood.
series z = @trend
var v3.ls 1 1 z @ c
freeze(t3) v3.output
call celltext(t3, 23, 1, "Log likelihood")
call celltext(t3, 23, 2, "")
call celltext(t3, 25, 2, "")

show v1.representations
show v1.residcov
