' Pedroni's test of a group on a panel page against panel_coint_reference.py:
' the seven statistics and their weighted forms with an intercept, a user
' lag and a user bandwidth, with two regressors, and with a trend and the
' fixed Newey-West bandwidth; the table's probabilities are the normal
' tails of the saved statistics.
include _independence_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
group g y x

subroutine near(string %what, scalar pc_got, scalar pc_want)
  if @isna(pc_got) or @abs(pc_got - pc_want) > 1e-7 then
    call fail(%what + " is " + @str(pc_got, "g17") + ", not " + @str(pc_want, "g17"))
  endif
endsub

freeze(tp) g.coint(pedroni, lag=0, bw=2, save=mp)
call near("panel v", mp(1, 1), 8.77599038728)
call near("weighted panel v", mp(1, 3), 8.77521950598)
call near("panel rho", mp(2, 1), -19.1397309491)
call near("weighted panel PP", mp(3, 3), -12.3195280988)
call near("panel ADF", mp(4, 1), -12.3101419586)
call near("group rho", mp(5, 1), -16.8584663028)
call near("group PP", mp(6, 1), -13.8791692269)
call near("group ADF", mp(7, 1), -13.8824000049)
' panel v is a right-tail test, the others left-tail
call same("panel v probability", mp(1, 2), 1 - @cnorm(mp(1, 1)))
call same("group rho probability", mp(5, 2), @cnorm(mp(5, 1)))
call celltext(tp, 1, 1, "Pedroni Residual Cointegration Test")
call celltext(tp, 5, 1, "Cross-sections included: 4")
call celltext(tp, 8, 1, "User-specified lag length: 0")
call celltext(tp, 9, 1, "User-specified bandwidth: 2 and Bartlett kernel")

' One lag: only the ADF statistics move.
g.coint(pedroni, lag=1, bw=2, save=mp1)
call near("panel ADF with a lag", mp1(4, 1), -7.88036018332)
call near("weighted panel ADF with a lag", mp1(4, 3), -7.86503671468)
call near("group ADF with a lag", mp1(7, 1), -8.58355260571)
call same("panel rho with a lag", mp1(2, 1), mp(2, 1))

' Two regressors: row 8 of the moment table.
group g3 y x z
g3.coint(pedroni, lag=1, bw=2, save=m3)
call near("panel v of three", m3(1, 1), 6.49028582201)
call near("weighted panel ADF of three", m3(4, 3), -7.63553117617)
call near("group PP of three", m3(6, 1), -14.1910871154)

' Intercept and trend with two regressors (row 15 of the moment table) and
' the fixed Newey-West bandwidth, floor(4 x 0.6^(2/9)) = 3 for 60 years.
freeze(tt) g3.coint(pedroni, trend, lag=1, bw=nwfixed, save=mt)
call near("panel v with a trend", mt(1, 1), 2.20753509305)
call near("weighted panel rho with a trend", mt(2, 3), -11.3108166405)
call near("group ADF with a trend", mt(7, 1), -8.43487892799)
call celltext(tt, 7, 1, "Trend assumption: Deterministic intercept and trend")
call celltext(tt, 9, 1, "Newey-West fixed bandwidth and Bartlett kernel")
call cellnear(tt, 29, 5, 3, 0)

' Lags by SIC: every cross-section's residuals take lag 0, as the
' reference's search over lags 0 to 4 finds, so the ADF statistics are
' those of lag 0; the observation-based maximum of 60 years and k = 3 is
' trunc(min(12, 57/3) x 0.6^(1/4)) = 10.
freeze(ta) g.coint(pedroni, info=sic, maxlag=4, bw=2, save=mb)
call near("panel ADF by SIC", mb(4, 1), -12.3101419586)
call celltext(ta, 8, 1, "Automatic lag length selection based on SIC with a max lag of 4")
call cellnear(ta, 36, 4, 0, 0)
freeze(tb) g.coint(pedroni, info=sic, bw=2)
call celltext(tb, 8, 1, "Automatic lag length selection based on SIC with a max lag of 10")
