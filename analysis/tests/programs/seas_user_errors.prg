' The mistakes users make with moving-average seasonal adjustment: a page
' that is not quarterly or monthly, fewer than four years, a zero centre
' value with the multiplicative method, an NA inside the data, an output
' name held by another kind of object, the series itself as the output.
include _filter_checks
wfcreate a 1990 2020
series y = @trend + 1
call fails("y.seas(a) ya", "Seasonal adjustment is only available for quarterly and monthly data")
wfcreate m 2000m1 2003m11
series x = 10 + @mod(@trend, 12)
call fails("x.seas(a) xa", "Seasonal adjustment requires at least 4 years data")
wfcreate m 2000m1 2003m12
series x = 10 + @mod(@trend, 12)
x(20) = 0
call fails("x.seas(m) xa", "Multiplicative adjustment requires all data to be greater than zero")
' the additive method takes the zero
x.seas(a) xadd
x(20) = na
call fails("x.seas(a) xb", "Procedure does not allow breaks in sample")
x(20) = 5
matrix(2, 2) m
call fails("x.seas(a) m", "already exists and is of the wrong type")
call fails("x.seas(a) x", "Destination series must be different from original")
if @isobject("xa") or @isobject("xb") then
  seterr "a failed adjustment left its output"
endif
