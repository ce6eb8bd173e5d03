' The statistics by groups of observations: each is computed over the
' observations that share the values of the keys and spread back to every
' one of them; by one key and by two, over a sample named as the last
' argument and over the current sample; @GROUPID numbers the groups. Values
' from Python's statistics module (see make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5
series g
g.fill 1, 2, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1
series h
h.fill 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1

' --- cases written by make_fn_ser_cases.py: groups ---
' every statistic by one key
call nearobs("@obsby(x, g)", "4 4 4 4 3 4 4 3 4 4 3 4", 1e-13)
call nearobs("@sumsby(x, g)", "18 16 18 16 10 18 16 10 18 16 10 18", 1e-13)
call nearobs("@meansby(x, g)", "4.5 4 4.5 4 3.3333333333333335 4.5 4 3.3333333333333335 4.5 4 3.3333333333333335 4.5", 1e-13)
call nearobs("@minsby(x, g)", "3 1 3 1 2 3 1 2 3 1 2 3", 1e-13)
call nearobs("@maxsby(x, g)", "6 9 6 9 5 6 9 5 6 9 5 6", 1e-13)
call nearobs("@mediansby(x, g)", "4.5 3 4.5 3 3 4.5 3 3 4.5 3 3 4.5", 1e-13)
call nearobs("@varsby(x, g)", "1.25 11 1.25 11 1.5555555555555556 1.25 11 1.5555555555555556 1.25 11 1.5555555555555556 1.25", 1e-13)
call nearobs("@varpsby(x, g)", "1.25 11 1.25 11 1.5555555555555556 1.25 11 1.5555555555555556 1.25 11 1.5555555555555556 1.25", 1e-13)
call nearobs("@varssby(x, g)", "1.6666666666666667 14.666666666666666 1.6666666666666667 14.666666666666666 2.3333333333333335 1.6666666666666667 14.666666666666666 2.3333333333333335 1.6666666666666667 14.666666666666666 2.3333333333333335 1.6666666666666667", 1e-13)
call nearobs("@stdevsby(x, g)", "1.2909944487358056 3.8297084310253524 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056", 1e-13)
call nearobs("@stdevpsby(x, g)", "1.118033988749895 3.3166247903554 1.118033988749895 3.3166247903554 1.247219128924647 1.118033988749895 3.3166247903554 1.247219128924647 1.118033988749895 3.3166247903554 1.247219128924647 1.118033988749895", 1e-13)
call nearobs("@stdevssby(x, g)", "1.2909944487358056 3.8297084310253524 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056 3.8297084310253524 1.5275252316519468 1.2909944487358056", 1e-13)
call nearobs("@sumsqsby(x, g)", "86 108 86 108 38 86 108 38 86 108 38 86", 1e-13)
call nearobs("@skewsby(x, g)", "0 0.49338220021815865 0 0.49338220021815865 0.38180177416060584 0 0.49338220021815865 0.38180177416060584 0 0.49338220021815865 0.38180177416060584 0", 1e-13)
call nearobs("@kurtsby(x, g)", "1.64 1.628099173553719 1.64 1.628099173553719 1.4999999999999996 1.64 1.628099173553719 1.4999999999999996 1.64 1.628099173553719 1.4999999999999996 1.64", 1e-13)
call nearobs("@nasby(x, g)", "1 0 1 0 0 1 0 0 1 0 0 1", 1e-13)
call nearobs("@quantilesby(x, g, 0.25)", "3.5 1 3.5 1 2.25 3.5 1 2.25 3.5 1 2.25 3.5", 1e-13)
call nearobs("@quantilesby(x, g, 0.5)", "4.5 3 4.5 3 3 4.5 3 3 4.5 3 3 4.5", 1e-13)
' by two keys, the groups their combinations
call nearobs("@obsby(x, g, h)", "2 2 2 2 1 2 2 2 2 2 2 2", 1e-13)
call nearobs("@meansby(x, g, h)", "3.5 1 3.5 1 5 3.5 7 2.5 5.5 7 2.5 5.5", 1e-13)
call nearobs("@maxsby(x, g, h)", "4 1 4 1 5 4 9 3 6 9 3 6", 1e-13)
call nearobs("@stdevsby(x, g, h)", "0.7071067811865476 0 0.7071067811865476 0 NA 0.7071067811865476 2.8284271247461903 0.7071067811865476 0.7071067811865476 2.8284271247461903 0.7071067811865476 0.7071067811865476", 1e-13)
' over a sample named as the last argument, and over the current sample
call nearobs("@sumsby(x, g, ""2001 2006"")", "7 2 7 2 5 7 NA NA NA NA NA NA", 1e-13)
call nearobs("@meansby(x, g, ""2001 2006"")", "3.5 1 3.5 1 5 3.5 NA NA NA NA NA NA", 1e-13)
call nearobs("@nasby(x, g, ""2001 2006"")", "1 0 1 0 0 1 NA NA NA NA NA NA", 1e-13)
smpl 2003 2010
call nearobs("@sumsby(x, g)", "NA NA 10 15 7 10 15 7 10 15 NA NA", 1e-13)
call nearobs("@meansby(x, g)", "NA NA 5 5 3.5 5 5 3.5 5 5 NA NA", 1e-13)
smpl @all
' --- end of cases ---

' the groups numbered in the order of their keys
series k
k.fill 20, 10, 20, 30, 10, 20, 30, 30, 10, 20, 10, 30
call nearobs("@groupid(k)", "2 1 2 3 1 2 3 3 1 2 1 3", 0)
call nearobs("@groupid(g, h)", "1 3 1 3 5 1 4 6 2 4 6 2", 0)

' a key and a value series are needed; at most seven keys
call fails("series zs = @meansby(x)", "Incorrect number of arguments for @MEANSBY function")
call fails("series zs = @meansby(x, g, h, g, h, g, h, g, h)", "Too many categories")
call fails("series zs = @quantilesby(x, g)", "Incorrect number of arguments for @QUANTILESBY function")
alpha a = "t"
call fails("series zs = @meansby(a, g)", "String argument passed to numeric")
