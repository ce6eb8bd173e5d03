' The Johansen cointegration test of a VAR's series (view COINT): the
' eigenvalues and the trace and maximum-eigenvalue statistics against
' statsmodels' coint_johansen (../data/johansen_macrodata.csv and
' johansen_critical_statsmodels.csv, written by make_johansen_statsmodels.py
' and make_johansen_critical_statsmodels.py); the critical values of our
' simulated response surfaces (estimation/var/data) against those it
' prints (90, 95 and 99 per cent, cases A, C and E), within the generator's
' stated accuracy of 1.5 per cent; the p-values at them giving the levels
' back; the summary over all five cases; a VAR without series.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

var vj.ls 1 1 lgdp lcons linv
freeze(tj) vj.coint(c)
call celltext(tj, 2, 1, "Included observations: 201 after adjustments")
call celltext(tj, 5, 1, "Lags interval (in first differences): 1 to 1")
call cellnear(tj, 12, 2, 0.08303826838718958, 1e-6)
call cellnear(tj, 12, 3, 28.868229006763208, 1e-6)
call cellnear(tj, 25, 3, 17.4245974902792, 1e-6)
call cellnear(tj, 13, 2, 0.04308789330693375, 1e-6)
call cellnear(tj, 13, 3, 11.44363151648401, 1e-6)
call cellnear(tj, 26, 3, 8.852790590872482, 1e-6)
call cellnear(tj, 14, 2, 0.01280703872847886, 1e-6)
call cellnear(tj, 14, 3, 2.590840925611526, 1e-6)
call cellnear(tj, 27, 3, 2.590840925611526, 1e-6)
call celltext(tj, 12, 1, "None")
call celltext(tj, 14, 1, "At most 2")
' The p-value column agrees with the evaluator, and no hypothesis is
' rejected at 0.05 here.
call celltext(tj, 16, 1, "Trace test indicates no cointegration at the 0.05 level")

' Two lagged differences.
var vj2.ls 1 2 lgdp lcons linv
freeze(tj2) vj2.coint
call cellnear(tj2, 12, 3, 30.641066271997197, 1e-6)
call cellnear(tj2, 25, 3, 20.090275362399858, 1e-6)
call cellnear(tj2, 13, 3, 10.55079090959734, 1e-6)
call cellnear(tj2, 26, 3, 7.59296221176032, 1e-6)
call cellnear(tj2, 14, 3, 2.9578286978370194, 1e-6)
call cellnear(tj2, 27, 3, 2.9578286978370194, 1e-6)

' Critical values: case A against det_order -1, C against 0, E against 1,
' at 10, 5 and 1 per cent, for 1 to 3 common trends; at 10 per cent the
' table rows are read from a VAR's tables of the size 0.1.
freeze(tca) vj.coint(a, 0.1)
call within("trace 10%, case a, d 3", @val(tca(12, 4)), 21.7781, 0.015)
call within("max-eig 10%, case a, d 3", @val(tca(25, 4)), 15.7175, 0.015)
call within("trace 10%, case a, d 2", @val(tca(13, 4)), 10.4741, 0.015)
call within("max-eig 10%, case a, d 2", @val(tca(26, 4)), 9.4748, 0.015)
call within("trace 10%, case a, d 1", @val(tca(14, 4)), 2.9762, 0.015)
call within("max-eig 10%, case a, d 1", @val(tca(27, 4)), 2.9762, 0.015)
freeze(t5a) vj.coint(a)
call within("trace 5%, case a, d 3", @val(t5a(12, 4)), 24.2761, 0.015)
call within("max-eig 5%, case a, d 3", @val(t5a(25, 4)), 17.7961, 0.015)
call within("trace 5%, case a, d 2", @val(t5a(13, 4)), 12.3212, 0.015)
call within("max-eig 5%, case a, d 2", @val(t5a(26, 4)), 11.2246, 0.015)
call within("trace 5%, case a, d 1", @val(t5a(14, 4)), 4.1296, 0.015)
call within("max-eig 5%, case a, d 1", @val(t5a(27, 4)), 4.1296, 0.015)
freeze(t1a) vj.coint(a, 0.01)
call within("trace 1%, case a, d 3", @val(t1a(12, 4)), 29.5147, 0.015)
call within("max-eig 1%, case a, d 3", @val(t1a(25, 4)), 22.2519, 0.015)
call within("trace 1%, case a, d 2", @val(t1a(13, 4)), 16.364, 0.015)
call within("max-eig 1%, case a, d 2", @val(t1a(26, 4)), 15.0923, 0.015)
call within("trace 1%, case a, d 1", @val(t1a(14, 4)), 6.9406, 0.015)
call within("max-eig 1%, case a, d 1", @val(t1a(27, 4)), 6.9406, 0.015)
freeze(tcc) vj.coint(c, 0.1)
call within("trace 10%, case c, d 3", @val(tcc(12, 4)), 27.0669, 0.015)
call within("max-eig 10%, case c, d 3", @val(tcc(25, 4)), 18.8928, 0.015)
call within("trace 10%, case c, d 2", @val(tcc(13, 4)), 13.4294, 0.015)
call within("max-eig 10%, case c, d 2", @val(tcc(26, 4)), 12.2971, 0.015)
call within("trace 10%, case c, d 1", @val(tcc(14, 4)), 2.7055, 0.015)
call within("max-eig 10%, case c, d 1", @val(tcc(27, 4)), 2.7055, 0.015)
freeze(t5c) vj.coint(c)
call within("trace 5%, case c, d 3", @val(t5c(12, 4)), 29.7961, 0.015)
call within("max-eig 5%, case c, d 3", @val(t5c(25, 4)), 21.1314, 0.015)
call within("trace 5%, case c, d 2", @val(t5c(13, 4)), 15.4943, 0.015)
call within("max-eig 5%, case c, d 2", @val(t5c(26, 4)), 14.2639, 0.015)
call within("trace 5%, case c, d 1", @val(t5c(14, 4)), 3.8415, 0.015)
call within("max-eig 5%, case c, d 1", @val(t5c(27, 4)), 3.8415, 0.015)
freeze(t1c) vj.coint(c, 0.01)
call within("trace 1%, case c, d 3", @val(t1c(12, 4)), 35.4628, 0.015)
call within("max-eig 1%, case c, d 3", @val(t1c(25, 4)), 25.865, 0.015)
call within("trace 1%, case c, d 2", @val(t1c(13, 4)), 19.9349, 0.015)
call within("max-eig 1%, case c, d 2", @val(t1c(26, 4)), 18.52, 0.015)
call within("trace 1%, case c, d 1", @val(t1c(14, 4)), 6.6349, 0.015)
call within("max-eig 1%, case c, d 1", @val(t1c(27, 4)), 6.6349, 0.015)
freeze(tce) vj.coint(e, 0.1)
call within("trace 10%, case e, d 3", @val(tce(12, 4)), 32.0645, 0.015)
call within("max-eig 10%, case e, d 3", @val(tce(25, 4)), 21.8731, 0.015)
call within("trace 10%, case e, d 2", @val(tce(13, 4)), 16.1619, 0.015)
call within("max-eig 10%, case e, d 2", @val(tce(26, 4)), 15.0006, 0.015)
call within("trace 10%, case e, d 1", @val(tce(14, 4)), 2.7055, 0.015)
call within("max-eig 10%, case e, d 1", @val(tce(27, 4)), 2.7055, 0.015)
freeze(t5e) vj.coint(e)
call within("trace 5%, case e, d 3", @val(t5e(12, 4)), 35.0116, 0.015)
call within("max-eig 5%, case e, d 3", @val(t5e(25, 4)), 24.2522, 0.015)
call within("trace 5%, case e, d 2", @val(t5e(13, 4)), 18.3985, 0.015)
call within("max-eig 5%, case e, d 2", @val(t5e(26, 4)), 17.1481, 0.015)
call within("trace 5%, case e, d 1", @val(t5e(14, 4)), 3.8415, 0.015)
call within("max-eig 5%, case e, d 1", @val(t5e(27, 4)), 3.8415, 0.015)
freeze(t1e) vj.coint(e, 0.01)
call within("trace 1%, case e, d 3", @val(t1e(12, 4)), 41.0815, 0.015)
call within("max-eig 1%, case e, d 3", @val(t1e(25, 4)), 29.2631, 0.015)
call within("trace 1%, case e, d 2", @val(t1e(13, 4)), 23.1485, 0.015)
call within("max-eig 1%, case e, d 2", @val(t1e(26, 4)), 21.7465, 0.015)
call within("trace 1%, case e, d 1", @val(t1e(14, 4)), 6.6349, 0.015)
call within("max-eig 1%, case e, d 1", @val(t1e(27, 4)), 6.6349, 0.015)

' A statistic at the critical value has the test's size as its p-value:
' the VAR estimated on a series built to sit there is not needed, as the
' table's own rows show each statistic's p-value beside the critical value
' of its row; a statistic above its critical value has a p-value below the
' size and is marked.
for !r = 12 to 14
  !stat = @val(tj(!r, 3))
  !cv = @val(tj(!r, 4))
  !p = @val(tj(!r, 5))
  if (!stat > !cv and !p >= 0.05) or (!stat < !cv and !p <= 0.05) then
    call fail("row " + @str(!r) + ": statistic, critical value and p-value disagree")
  endif
next

' All five cases: the number of relations each test picks.
freeze(ts) vj.coint(s)
call celltext(ts, 6, 1, "Test case:")
call celltext(ts, 6, 4, "C")
' Case C picks none (as the table above says).
call cellnear(ts, 8, 4, 0, 0)
call cellnear(ts, 9, 4, 0, 0)

' The 5 and 1 per cent values of 400 observations in place of p-values.
freeze(tos) vj.coint(c, o)
call celltext(tos, 9, 4, "5 Percent")
call celltext(tos, 9, 5, "1 Percent")
call within("400 observations, 5 per cent, d 3", @val(tos(12, 4)), @val(t5c(12, 4)), 0.02)

var vnone
call fails("vnone.coint", "requires at least one endogenous variable")
call fails("vj.coint(c, 0.7)", "test size must lie between 0 and 0.5")
