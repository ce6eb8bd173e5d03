' The lag operators of series expressions on a quarterly page: percent
' changes over a period, a year and annualised, differences of any order
' and seasonal span of a series and of its logarithm, lags and leads; and
' the ones that need a regular calendar refused on an undated page. Values
' from the closed forms of x = t + 1 and y = x^2 (see make_fn_ser_cases.py).
include _fn_checks
wfcreate q 2001q1 2003q4
series x = @trend + 1
series y = x^2

' --- cases written by make_fn_ser_cases.py: lags ---
' percent changes over one period and over a year, annualised
call nearobs("@pch(y)", "NA 3 1.25 0.7777777777777777 0.5625 0.43999999999999995 0.36111111111111116 0.30612244897959173 0.265625 0.23456790123456783 0.20999999999999996 0.1900826446280992", 1e-13)
call nearobs("@pc(y)", "NA 300 125 77.77777777777777 56.25 43.99999999999999 36.111111111111114 30.612244897959172 26.5625 23.456790123456784 20.999999999999996 19.00826446280992", 1e-13)
call nearobs("@pch(y, 2)", "NA NA 8 3 1.7777777777777777 1.25 0.96 0.7777777777777777 0.653061224489796 0.5625 0.49382716049382713 0.43999999999999995", 1e-13)
call nearobs("@pchy(y)", "NA NA NA NA 24 8 4.444444444444445 3 2.24 1.7777777777777777 1.4693877551020407 1.25", 1e-13)
call nearobs("@pcy(y)", "NA NA NA NA 2400 800 444.44444444444446 300 224.00000000000003 177.77777777777777 146.93877551020407 125", 1e-13)
call nearobs("@pcha(y)", "NA 255 24.62890625 8.988721231519584 4.9604644775390625 3.2998169599999994 2.432213672648987 1.9102853680465284 1.565784513950348 1.3230573125418768 1.1435888099999998 1.0058963453909802", 1e-13)
call nearobs("@pca(y)", "NA 25500 2462.890625 898.8721231519584 496.04644775390625 329.98169599999994 243.2213672648987 191.02853680465284 156.5784513950348 132.30573125418766 114.35888099999998 100.58963453909801", 1e-13)
' differences of every order and span, of the series and of its logarithm
call nearobs("d(y)", "NA 3 5 7 9 11 13 15 17 19 21 23", 1e-13)
call nearobs("d(y, 2)", "NA NA 2 2 2 2 2 2 2 2 2 2", 1e-13)
call nearobs("d(y, 0, 4)", "NA NA NA NA 24 32 40 48 56 64 72 80", 1e-13)
call nearobs("d(y, 1, 4)", "NA NA NA NA NA 8 8 8 8 8 8 8", 1e-13)
call nearobs("dlog(y)", "NA 1.3862943611198906 0.810930216216329 0.5753641449035616 0.4462871026284194 0.36464311358790935 0.30830135965451655 0.26706278524904503 0.23556607131276763 0.21072103131565267 0.19062035960864954 0.17402275397925937", 1e-13)
call nearobs("dlog(y, 0, 4)", "NA NA NA NA 3.2188758248682006 2.197224577336219 1.694595720774407 1.3862943611198904 1.1755733298042386 1.0216512475319819 0.9039702474861149 0.8109302162163292", 1e-13)
' lags, leads and the lag operator (without a length, lag 0)
call nearobs("y(-2)", "NA NA 1 4 9 16 25 36 49 64 81 100", 1e-13)
call nearobs("y(+1)", "4 9 16 25 36 49 64 81 100 121 144 NA", 1e-13)
call nearobs("@lag(y, 3)", "NA NA NA 1 4 9 16 25 36 49 64 81", 1e-13)
call nearobs("@lag(y)", "1 4 9 16 25 36 49 64 81 100 121 144", 1e-13)
' --- end of cases ---

' a lag reaching before the page, and an NA in the window, give NA
y(6) = na
call nearobs("d(y)", "NA 3 5 7 9 NA NA 15 17 19 21 23", 1e-15)
call nearobs("@pchy(y)", "NA NA NA NA 24 NA 4.444444444444445 3 2.24 NA 1.4693877551020407 1.25", 1e-15)

' the yearly changes need a calendar
pagecreate(page=undated) u 12
series z = @trend + 1
call fails("series zs = @pchy(z)", "@PCHA/@PCHY require regular monthly,quarterly, or annual data")
call fails("series zs = @pcha(z)", "@PCHA/@PCHY require regular monthly,quarterly, or annual data")
call nearobs("@pch(z)", "NA 1 0.5", 1e-15)
call fails("series zs = d(z, -1)", "Illegal difference or DLOG specification")
pagecreate(page=daily) d5 2020-01-06 2020-03-06
series w = @trend + 1
call fails("series zs = @pcy(w)", "@PCHA/@PCHY require regular monthly,quarterly, or annual data")
call fails("series zs = @pca(w)", "@PCHA/@PCHY require regular monthly,quarterly, or annual data")
