' Kao's test of a group on a panel page against panel_coint_reference.py:
' the DF and DF* statistics with lag 0, the ADF statistic with lag 1 and
' with the lags SIC and MAIC choose, and the residual and HAC variances
' the table shows.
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

freeze(tk) g.coint(kao, lag=0, bw=2, save=mk)
call near("DF rho", mk(1, 1), -35.2681939719)
call near("DF t", mk(1, 3), -14.1621985216)
call near("DF* rho", mk(2, 1), -12.8034242162)
call near("DF* t", mk(2, 3), -10.7611393222)
call same("DF t probability", mk(1, 4), 1 - @cnorm(@abs(mk(1, 3))))
call celltext(tk, 1, 1, "Kao Residual Cointegration Test")
call celltext(tk, 11, 1, "DF")
call cellnear(tk, 14, 4, 0.969462696125, 1e-6)
call cellnear(tk, 15, 4, 0.3367376477, 1e-6)
call celltext(tk, 20, 1, "Dickey-Fuller Test Equation")

' With a lag the ADF statistic alone, in a 1 x 2 matrix.
freeze(ta) g.coint(kao, lag=1, bw=2, save=mad)
call near("ADF", mad(1, 1), -8.09774155206)
if @columns(mad) <> 2 or @rows(mad) <> 1 then
  call fail("the ADF result is not 1 x 2")
endif
call celltext(ta, 20, 1, "Augmented Dickey-Fuller Test Equation")

' KAO with TREND still runs with an individual intercept.
g.coint(kao, trend, lag=0, bw=2, save=mt)
call same("Kao with TREND", mt(1, 1), mk(1, 1))

' A user series named RESID is left as it was.
series resid = 7
g.coint(kao, lag=0, bw=2)
if @max(resid) <> 7 or @min(resid) <> 7 then
  call fail("the user's RESID changed")
endif

' The lag by SIC over the rows of the longest candidate: lag 8 of at most
' trunc(min(12, 60/3) x 0.6^(1/4)) = 10, and its ADF statistic.
freeze(ts) g.coint(kao, info=sic, bw=2, save=ms)
call near("ADF with the SIC lag", ms(1, 1), 0.220685224663)
call celltext(ts, 7, 1, "Automatic lag length selection based on SIC with a max lag of 10")
g.coint(kao, info=maic, bw=2, save=mm)
call near("ADF with the MAIC lag", mm(1, 1), 0.220685224663)
' The t-statistic rule (p = 0.1) from lag 10 down stops at lag 8 too.
freeze(tt) g.coint(kao, info=tstat, bw=2, save=mt2)
call near("ADF with the t-rule lag", mt2(1, 1), 0.220685224663)
call celltext(tt, 7, 1, "Automatic lag length selection based on asymptotic t-statistic (p=0.1) with a max lag of 10")
' The command form runs the same test on a group of the listed series.
coint(kao, lag=0, bw=2, save=mc) y x
call same("the command form's DF rho", mc(1, 1), mk(1, 1))
