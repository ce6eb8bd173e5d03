' VAR V1.LS estimates equation by equation by least squares: coefficients,
' standard errors and t-statistics against statsmodels' VAR, the equation
' statistics against its OLS and the system statistics by their formulas
' (make_var_statsmodels.py); the lag list 1 2 4 4 leaves lag 3 out.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons dlinv @ c
call within("v1.@regobs", v1.@regobs, ref2_t, 0)
call within("v1.@neqn", v1.@neqn, 3, 0)
call within("v1.@ncoef", v1.@ncoef, 21, 0)
matrix b = v1.@coefmat
matrix se = v1.@coefse
for !e = 1 to 3
  for !j = 1 to 7
    %at = @str(!e) + "_" + @str(!j)
    call within("v1.c(" + %at + ")", v1.c(!e, !j), var2_b{%at}, 1e-9)
    call within("@coefmat " + %at, b(!j, !e), var2_b{%at}, 1e-9)
    call within("@coefse " + %at, se(!j, !e), var2_se{%at}, 1e-9)
  next
  call within("@r2", v1.@r2(!e), ref2_r2_{!e}, 1e-10)
  call within("@rbar2", v1.@rbar2(!e), ref2_rbar2_{!e}, 1e-10)
  call within("@ssr", v1.@ssr(!e), ref2_ssr_{!e}, 1e-10)
  call within("@f", v1.@f(!e), ref2_f_{!e}, 1e-9)
  call within("@eqlogl", v1.@eqlogl(!e), ref2_logl_{!e}, 1e-10)
  call within("@eqaic", v1.@eqaic(!e), ref2_aic_{!e}, 1e-10)
  call within("@eqsc", v1.@eqsc(!e), ref2_sc_{!e}, 1e-10)
  call within("@meandep", v1.@meandep(!e), ref2_meandep_{!e}, 1e-10)
  call within("@sddep", v1.@sddep(!e), ref2_sddep_{!e}, 1e-10)
next
matrix s = v1.@residcov
for !a = 1 to 3
  for !c = 1 to 3
    call within("@residcov", s(!a, !c), var2_cov{!a}_{!c}, 1e-9)
  next
next
call within("@detresid", v1.@detresid, var2_detresid, 1e-9)
call within("@logl", v1.@logl, var2_logl, 1e-10)
call within("@aic", v1.@aic, var2_aic, 1e-10)
call within("@sc", v1.@sc, var2_sc, 1e-10)
if @len(v1.@command) <> @len("LS 1 2 DLGDP DLCONS DLINV @ C") or v1.@command <> "LS 1 2 DLGDP DLCONS DLINV @ C" then
  call fail("v1.@command gives " + v1.@command)
endif

' A gap in the lags: 1 to 2, then 4.
var v4.ls 1 2 4 4 dlgdp dlcons dlinv
call within("v4.@regobs", v4.@regobs, ref4_t, 0)
call within("v4.@ncoef", v4.@ncoef, 3 * ref4_k, 0)
for !e = 1 to 3
  for !j = 1 to 10
    %at = @str(!e) + "_" + @str(!j)
    call within("v4.c(" + %at + ")", v4.c(!e, !j), ref4_b{%at}, 1e-9)
  next
  call within("v4 @r2", v4.@r2(!e), ref4_r2_{!e}, 1e-10)
next
call within("v4.@detresid", v4.@detresid, ref4_detresid, 1e-9)
' The lag order is the largest lag; the pairs stay in the specification.
call within("v4.@lags", v4.@lags, 4, 0)
if @len(@left(v4.@spec, 8)) <> @len("1 2 4 4 ") or @left(v4.@spec, 8) <> "1 2 4 4 " then
  call fail("v4.@spec gives " + v4.@spec)
endif
