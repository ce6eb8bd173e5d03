' Pedroni's test drops a short cross-section from its ADF part only: with
' a user lag of 4, a cross-section of k + 5 = 8 observations keeps its PP
' statistics and is listed as dropped from the ADF results.
include _independence_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
series y8 = @recode(@crossid = 4 and @year > 1908, na, y)
group g y8 x
freeze(tp) g.coint(pedroni, lag=4, bw=2, save=mp)
call celltext(tp, 5, 1, "Cross-sections included: 4 in non-parametric (PP) test; 3 (1 dropped) parametric (ADF) test")
' the PP list shows all four, the ADF list three and the dropped one
call celltext(tp, 32, 1, "4")
call cellnear(tp, 32, 6, 7, 0)
call celltext(tp, 39, 1, "4")
call celltext(tp, 39, 3, "Dropped from Test")
