' QSTATS and ARLM: the portmanteau statistics of the VAR(2) against
' statsmodels' test_whiteness and the LM statistics against numpy
' (make_var_tests_statsmodels.py); degrees of freedom n^2 (h - L), "NA*" up
' to the VAR's lag order, the note on exogenous variables; the errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_tests_reference

var v1.ls 1 2 dlgdp dlcons dlinv
freeze(tq) v1.qstats(12, name=q)
for !h = 3 to 12
  call within("Q " + @str(!h), q(!h, 1), q_{!h}, 1e-9)
  call within("adjusted Q " + @str(!h), q(!h, 2), qa_{!h}, 1e-9)
next
if @len(q.@description) <> @len("Created by v1.qstats(12)") or q.@description <> "Created by v1.qstats(12)" then
  call fail("the Q statistics are described [" + q.@description + "]")
endif
call celltext(tq, 1, 1, "VAR Residual Portmanteau Tests for Autocorrelations")
!h = 0
for !r = 1 to 12
  if @trim(tq(!r, 1)) = "Lags" then
    !h = !r
  endif
next
call celltext(tq, !h + 2, 3, "NA*")
call celltext(tq, !h + 3, 6, "NA*")
' Lag 3 has 9 (3 - 2) degrees of freedom.
call celltext(tq, !h + 4, 6, "9")
call cellnear(tq, !h + 4, 3, @chisq(q_3, 9), 1e-4)
call celltext(tq, !h + 13, 6, "90")
call celltext(tq, !h + 15, 1, "*The test is valid only for lags larger than the VAR lag order.")
call celltext(tq, !h + 16, 1, "df is degrees of freedom for (approximate) chi-square distribution")
call celltext(tq, !h + 17, 1, "")

' With an exogenous variable beside the constant the note follows.
series tr = @trend
var vx.ls 1 2 dlgdp dlcons @ c tr
freeze(tx) vx.qstats(4)
call celltext(tx, !h + 9, 1, "*df and Prob. may not be valid for models with exogenous variables")

freeze(tl) v1.arlm(4, save=lm)
for !j = 1 to 4
  call within("LM " + @str(!j), lm(!j, 1), lm_{!j}, 1e-9)
next
call celltext(tl, 1, 1, "VAR Residual Serial Correlation LM Tests")
!h = 0
for !r = 1 to 12
  if @trim(tl(!r, 1)) = "Lags" then
    !h = !r
  endif
next
call cellnear(tl, !h + 2, 3, @chisq(lm_1, 9), 1e-4)
call celltext(tl, !h + 7, 1, "Probs from chi-square with 9 df.")

call fails("v1.qstats(2)", "Lag order of portmanteau test")
call fails("v1.qstats(500)", "Lag order of portmanteau test")
call fails("v1.arlm(500)", "Insufficient number of observations")
call fails("v1.qstats(4, name=dlgdp)", "already exists")
var vu
call fails("vu.arlm(2)", "not valid")
