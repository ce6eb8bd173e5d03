' @QUANTILE and @MEDIAN of a series: the six methods by letter and by
' number, the default method, probabilities at the ends (NA where the
' plotting position leaves the values), over a sample and with a lag.
' Values from Python's statistics.quantiles and the plotting positions
' (see make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5

' --- cases written by make_fn_ser_cases.py: quantiles ---
' the quartiles of the two methods of Python's statistics.quantiles
call near("@quantile(x, 0.25, ""v"")", 2, 1e-13)
call near("@quantile(x, 0.25, 3)", 2, 1e-13)
call near("@quantile(x, 0.25, ""g"")", 2.5, 1e-13)
call near("@quantile(x, 0.25, 6)", 2.5, 1e-13)
call near("@quantile(x, 0.5, ""v"")", 4, 1e-13)
call near("@quantile(x, 0.5, 3)", 4, 1e-13)
call near("@quantile(x, 0.5, ""g"")", 4, 1e-13)
call near("@quantile(x, 0.5, 6)", 4, 1e-13)
call near("@quantile(x, 0.75, ""v"")", 5, 1e-13)
call near("@quantile(x, 0.75, 3)", 5, 1e-13)
call near("@quantile(x, 0.75, ""g"")", 5, 1e-13)
call near("@quantile(x, 0.75, 6)", 5, 1e-13)
' the other methods at their plotting positions, the default Rankit
call near("@quantile(x, 0.1, ""r"")", 1, 1e-13)
call near("@quantile(x, 0.1, 1)", 1, 1e-13)
call near("@quantile(x, 0.1, ""o"")", 1, 1e-13)
call near("@quantile(x, 0.1, 2)", 1, 1e-13)
call near("@quantile(x, 0.1, ""b"")", 1, 1e-13)
call near("@quantile(x, 0.1, 4)", 1, 1e-13)
call near("@quantile(x, 0.1, ""t"")", 1, 1e-13)
call near("@quantile(x, 0.1, 5)", 1, 1e-13)
call near("@quantile(x, 0.1)", 1, 1e-13)
call near("@quantile(x, 0.25, ""r"")", 2.25, 1e-13)
call near("@quantile(x, 0.25, 1)", 2.25, 1e-13)
call near("@quantile(x, 0.25, ""o"")", 1.75, 1e-13)
call near("@quantile(x, 0.25, 2)", 1.75, 1e-13)
call near("@quantile(x, 0.25, ""b"")", 2.1875, 1e-13)
call near("@quantile(x, 0.25, 4)", 2.1875, 1e-13)
call near("@quantile(x, 0.25, ""t"")", 2.166666666666667, 1e-13)
call near("@quantile(x, 0.25, 5)", 2.166666666666667, 1e-13)
call near("@quantile(x, 0.25)", 2.25, 1e-13)
call near("@quantile(x, 0.5, ""r"")", 4, 1e-13)
call near("@quantile(x, 0.5, 1)", 4, 1e-13)
call near("@quantile(x, 0.5, ""o"")", 3.5, 1e-13)
call near("@quantile(x, 0.5, 2)", 3.5, 1e-13)
call near("@quantile(x, 0.5, ""b"")", 4, 1e-13)
call near("@quantile(x, 0.5, 4)", 4, 1e-13)
call near("@quantile(x, 0.5, ""t"")", 4, 1e-13)
call near("@quantile(x, 0.5, 5)", 4, 1e-13)
call near("@quantile(x, 0.5)", 4, 1e-13)
call near("@quantile(x, 0.9, ""r"")", 7.200000000000001, 1e-13)
call near("@quantile(x, 0.9, 1)", 7.200000000000001, 1e-13)
call near("@quantile(x, 0.9, ""o"")", 5.9, 1e-13)
call near("@quantile(x, 0.9, 2)", 5.9, 1e-13)
call near("@quantile(x, 0.9, ""b"")", 7.5, 1e-13)
call near("@quantile(x, 0.9, 4)", 7.5, 1e-13)
call near("@quantile(x, 0.9, ""t"")", 7.600000000000005, 1e-13)
call near("@quantile(x, 0.9, 5)", 7.600000000000005, 1e-13)
call near("@quantile(x, 0.9)", 7.200000000000001, 1e-13)
' the ends: NA where the position falls outside the values
call givesna("@quantile(x, 0, ""r"")")
call givesna("@quantile(x, 1, ""r"")")
call givesna("@quantile(x, 0.05, ""o"")")
call near("@quantile(x, 0, ""g"")", 1, 1e-13)
call near("@quantile(x, 1, ""g"")", 9, 1e-13)
call givesna("@quantile(x, 0.95, ""v"")")
' over a sample and with a lag
smpl 2003 2010
call nearinsample("@quantile(x, 0.25)", 2.5, 1e-13)
call nearinsample("@quantile(x(-1), 0.25, ""b"")", 1.1875, 1e-13)
call nearinsample("@quantile(x, 0.5)", 5, 1e-13)
call nearinsample("@quantile(x(-1), 0.5, ""b"")", 4, 1e-13)
smpl @all
' --- end of cases ---

' the median is the quantile at 0.5, equal neighbours give their value
call near("@median(x)", 4, 0)
call nearscalar("@med(x)", 4, 0)
call givesna("@quantile(x, na)")

' the method and the probability are checked
call fails("scalar z = @quantile(x, 0.5, 7)", "value for quantile type")
call fails("scalar z = @quantile(x, 0.5, 1.5)", "Integer argument expected")
call fails("scalar z = @quantile(x, 0.5, -1)", "Positive or non-negative argument to function expected")
call fails("scalar z = @quantile(x, 1.5)", "Probabilities must be between 0 and 1")
call fails("series zs = @quantile(x, 0.5, 7)", "value for quantile type")
call fails("scalar z = @quantile(x)", "More arguments required")
call fails("series zs = @quantile(x)", "Syntax error")
