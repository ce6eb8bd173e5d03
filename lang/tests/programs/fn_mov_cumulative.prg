' The running statistics from the first observation on (@CUM...) and from
' the last back (@CUMB...): over the whole page whatever the current
' sample, or over a sample named as the argument and NA outside it; an NA
' observation is counted by @CUMNAS and leaves the others as they were.
' Values from Python's statistics module (see make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5

' --- cases written by make_fn_ser_cases.py: cumulative ---
' forwards and backwards over the page; an NA leaves the running values as they were
call nearobs("@cummean(x)", "3 2 2.6666666666666665 2.25 2.8 2.8 3.8333333333333335 3.5714285714285716 3.875 4 3.9 4", 1e-12)
call nearobs("@cumbmean(x)", "4 4.1 4.444444444444445 4.5 5 5 5 4.2 4.75 4.333333333333333 4 5", 1e-12)
call nearobs("@cumsum(x)", "3 4 8 9 14 14 23 25 31 36 39 44", 1e-12)
call nearobs("@cumbsum(x)", "44 41 40 36 35 30 30 21 19 13 8 5", 1e-12)
call nearobs("@cumprod(x)", "3 3 12 12 60 60 540 1080 6480 32400 97200 486000", 1e-12)
call nearobs("@cumbprod(x)", "486000 162000 162000 40500 40500 8100 8100 900 450 75 15 5", 1e-12)
call nearobs("@cumstdev(x)", "NA 1.4142135623730951 1.5275252316519468 1.5 1.7888543819998317 1.7888543819998317 2.9944392908634274 2.819996622760558 2.748376143938713 2.598076211353316 2.4698178070456938 2.3664319132398464", 1e-12)
call nearobs("@cumbstdev(x)", "2.3664319132398464 2.4698178070456938 2.351122663277647 2.5071326821120348 2.23606797749979 2.449489742783178 2.449489742783178 1.6431676725154984 1.2583057392117916 1.1547005383792515 1.4142135623730951 NA", 1e-12)
call nearobs("@cumstdevp(x)", "0 1 1.247219128924647 1.299038105676658 1.6 1.6 2.733536577809454 2.610809554642438 2.5708704751503917 2.449489742783178 2.3430749027719964 2.256304299271065", 1e-12)
call nearobs("@cumbstdevp(x)", "2.256304299271065 2.3430749027719964 2.216659704806667 2.345207879911715 2.0701966780270626 2.23606797749979 2.23606797749979 1.469693845669907 1.0897247358851685 0.9428090415820634 1 0", 1e-12)
call nearobs("@cumstdevs(x)", "NA 1.4142135623730951 1.5275252316519468 1.5 1.7888543819998317 1.7888543819998317 2.9944392908634274 2.819996622760558 2.748376143938713 2.598076211353316 2.4698178070456938 2.3664319132398464", 1e-12)
call nearobs("@cumbstdevs(x)", "2.3664319132398464 2.4698178070456938 2.351122663277647 2.5071326821120348 2.23606797749979 2.449489742783178 2.449489742783178 1.6431676725154984 1.2583057392117916 1.1547005383792515 1.4142135623730951 NA", 1e-12)
call nearobs("@cumvar(x)", "0 1 1.5555555555555556 1.6875 2.56 2.56 7.472222222222222 6.816326530612245 6.609375 6 5.49 5.090909090909091", 1e-12)
call nearobs("@cumbvar(x)", "5.090909090909091 5.49 4.91358024691358 5.5 4.285714285714286 5 5 2.16 1.1875 0.8888888888888888 1 0", 1e-12)
call nearobs("@cumvarp(x)", "0 1 1.5555555555555556 1.6875 2.56 2.56 7.472222222222222 6.816326530612245 6.609375 6 5.49 5.090909090909091", 1e-12)
call nearobs("@cumbvarp(x)", "5.090909090909091 5.49 4.91358024691358 5.5 4.285714285714286 5 5 2.16 1.1875 0.8888888888888888 1 0", 1e-12)
call nearobs("@cumvars(x)", "NA 2 2.3333333333333335 2.25 3.2 3.2 8.966666666666667 7.9523809523809526 7.553571428571429 6.75 6.1 5.6", 1e-12)
call nearobs("@cumbvars(x)", "5.6 6.1 5.527777777777778 6.285714285714286 5 6 6 2.7 1.5833333333333333 1.3333333333333333 2 NA", 1e-12)
call nearobs("@cummax(x)", "3 3 4 4 5 5 9 9 9 9 9 9", 1e-12)
call nearobs("@cumbmax(x)", "9 9 9 9 9 9 9 6 6 5 5 5", 1e-12)
call nearobs("@cummin(x)", "3 1 1 1 1 1 1 1 1 1 1 1", 1e-12)
call nearobs("@cumbmin(x)", "1 1 1 1 2 2 2 2 3 3 3 5", 1e-12)
call nearobs("@cumsumsq(x)", "9 10 26 27 52 52 133 137 173 198 207 232", 1e-12)
call nearobs("@cumbsumsq(x)", "232 223 222 206 205 180 180 99 95 59 34 25", 1e-12)
call nearobs("@cumobs(x)", "1 2 3 4 5 5 6 7 8 9 10 11", 1e-12)
call nearobs("@cumbobs(x)", "11 10 9 8 7 6 6 5 4 3 2 1", 1e-12)
call nearobs("@cumnas(x)", "0 0 0 0 0 1 1 1 1 1 1 1", 1e-12)
call nearobs("@cumbnas(x)", "1 1 1 1 1 1 0 0 0 0 0 0", 1e-12)
' over a sample named as the argument: NA outside it
call nearobs("@cumsum(x, ""2003 2010"")", "NA NA 4 5 10 10 19 21 27 32 NA NA", 1e-12)
call nearobs("@cumbsum(x, ""2003 2010"")", "NA NA 32 28 27 22 22 13 11 5 NA NA", 1e-12)
call nearobs("@cummean(x, ""2003 2010"")", "NA NA 4 2.5 3.3333333333333335 3.3333333333333335 4.75 4.2 4.5 4.571428571428571 NA NA", 1e-12)
call nearobs("@cumbmean(x, ""2003 2010"")", "NA NA 4.571428571428571 4.666666666666667 5.4 5.5 5.5 4.333333333333333 5.5 5 NA NA", 1e-12)
call nearobs("@cumnas(x, ""2003 2010"")", "NA NA 0 0 0 1 1 1 1 1 NA NA", 1e-12)
call nearobs("@cumbnas(x, ""2003 2010"")", "NA NA 1 1 1 1 0 0 0 0 NA NA", 1e-12)
' --- end of cases ---

' the current sample limits the assignment, not the running statistic
smpl 2005 2008
call nearobs("@cumsum(x)", "NA NA NA NA 14 14 23 25 NA NA NA NA", 0)
smpl @all

' the standard deviation of a constant series is 0 from its second value on
series cst = 0.1
call nearobs("@cumstdev(cst)", "NA 0 0 0 0 0 0 0 0 0 0 0", 0)
call nearobs("@cumvar(cst)", "0 0 0 0 0 0 0 0 0 0 0 0", 0)

' on a panel page the running statistics start again in every cross-section,
' and windows and lags stay inside it
pagecreate(page=panel) a 2001 2003 2
series one = 1
call nearobs("@cumsum(one)", "1 2 3 1 2 3", 0)
call nearobs("@cumbsum(one)", "3 2 1 3 2 1", 0)
call nearobs("@movsum(one, 2)", "NA 2 2 NA 2 2", 0)
call nearobs("@msum(one, 2)", "1 2 2 1 2 2", 0)
call nearobs("one(-1)", "NA 1 1 NA 1 1", 0)
