' UBREAK's candidate dates and its statistics at each of them. The dates
' run from h = floor(0.15 n) to n - h, so that the first and the last
' segments hold at least h rows each also when 0.15 n is not whole (n = 203:
' h = 30, rows 31 to 174 start the new regime, 144 dates). The LR F at every
' date of an equation with the ordinary covariance, from one factor updated
' date by date, is the F of the equation estimated at each date, which the
' test fits when the covariance is White's; and 10^5 observations take no
' longer than a few of these estimations.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate u 203
series x = @sin(@trend) + @trend / 50
series z = @cos(@trend ^ 1.5)
series y = 1 + 0.5 * x - 0.3 * z + 0.4 * @sin(7 * @trend) + (@trend > 120) * 0.3
equation plain.ls y c x z
freeze(t1) plain.ubreak(lr=fplain) x
call celltext(t1, 6, 1, "Test Sample: 31 174")
call celltext(t1, 7, 1, "Number of breaks compared: 144")
call within("dates with a statistic", @obs(fplain), 144, 0)
call within("first date", @isna(fplain(30)) + @isna(fplain(31)), 1, 0)
call within("last date", @isna(fplain(174)) + @isna(fplain(175)), 1, 0)
equation robust.ls(cov=white) y c x z
freeze(t2) robust.ubreak(lr=frobust) x
series gap = @abs(fplain - frobust) / frobust
call within("largest relative gap of the LR F", @max(gap), 0, 1e-9)
call within("dates of the White equation", @obs(frobust), 144, 0)

' The F by hand at one date: the break at row 100, X's coefficient shifting.
series later = (@trend >= 99) * x
equation withbreak.ls y c x z later
!f = (plain.@ssr - withbreak.@ssr) / (withbreak.@ssr / (203 - 4))
call within("LR F at row 100", fplain(100), !f, 1e-9 * !f)

' 10^5 observations: 70001 dates, the largest F where the mean shifts.
wfcreate u 100000
rndseed 11
series x = nrnd
series y = 1 + 0.5 * x + nrnd + (@trend >= 60000) * 0.1
equation big.ls y c x
freeze(t3) big.ubreak(lr=fbig) c
call celltext(t3, 7, 1, "Number of breaks compared: 70001")
call within("dates saved", @obs(fbig), 70001, 0)
call within("the largest F near the shift", @abs(@imax(fbig) - 60001) < 2000, 1, 0)
