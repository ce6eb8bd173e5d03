' The mistakes users make with panel COINT: one series, a word the test
' does not know, a negative lag, a bandwidth that is no number, too many
' series for Pedroni, and a pool's COINT on a panel page.
' warns: Warning: COLOR=1 is an unrecognized option for COINT and is ignored
include _independence_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
group g1 y
group g y x
call fails("g1.coint(kao)", "More than one series required for procedure")
call fails("g.coint(kao, foo)", "FOO is an unrecognized option for COINT")
call fails("g.coint(kao, exog=both)", "BOTH is an unrecognized option for EXOG in COINT")
call fails("g.coint(kao, info=xyz)", "XYZ is an unrecognized option for INFO in COINT")
call fails("g.coint(fisher, lag=-1)", "negative lags")
call fails("g.coint(kao, b=and)", "for the bandwidth")
call fails("g.coint(fisher, b=and)", "for the bandwidth")
call fails("g.coint(kao, maxlag=abc)", "for the maximum lag length")
call fails("g.coint(kao, info=tstat, lagpval=2)", "for the t-test probability value")
' an unknown name=value is named in a warning and the test runs
g.coint(kao, lag=0, bw=2, color=1)
' eight series switch Pedroni to Kao
for !i = 1 to 6
  series w{!i} = x + @sin(!i * pc_t * pc_t + @crossid)
next
group g8 y x w1 w2 w3 w4 w5 w6
freeze(t8) g8.coint(bw=2, lag=0)
call celltext(t8, 1, 1, "Kao Residual Cointegration Test")
pool p _1 _2
call fails("p.coint(kao) y? x?", "Pool cointegration testing is not available in a")
