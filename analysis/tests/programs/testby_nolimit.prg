' More than 10000 categories: a program stops with error 56 unless it gives
' NOLIMIT. Pairs of consecutive trend values in 10002 categories give the
' F statistic 4/3 J (J + 1) with J = 10002 and within variance 1/2.
include ../../../data/tests/programs/_view_checks
wfcreate u 20004
series y = @trend
series k = @floor(@trend / 2)
call fails("y.testby(mean, nov, noa) k", "More than 10000 unique observations, possible continuous variable. (Use NOLIMIT to force tabulation)")
freeze(t) y.testby(mean, nov, noa, nolimit) k
call celltext(t, 9, 1, "Anova F-test")
call celltext(t, 9, 3, "(10001, 10002)")
!j = 10002
' the table shows three digits of it
call cellnear(t, 9, 4, 4 / 3 * !j * (!j + 1), 5e5)
call cellnear(t, 19, 5, 0.5, 5e-7)
