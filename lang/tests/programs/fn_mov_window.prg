' The moving statistics over a window of observations ending at each one:
' the complete-window forms (@MOV...: NA unless the whole window is on the
' page and free of NA) and the forms that trim the window to the page and
' skip NA (@M...), centred averages with odd and even windows, lagged
' series, windows of two series, and the window lengths refused. Values
' from the window rules with Python's statistics module (see
' make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5
series y
y.fill 2, 7, 1, 8, 2, 8, 1, 8, 2, na, 8, 4

' --- cases written by make_fn_ser_cases.py: windows ---
' the complete-window forms: NA until the window is on the page and free of NA
call nearobs("@movav(x, 3)", "NA NA 2.6666666666666665 2 3.3333333333333335 NA NA NA 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333", 1e-13)
call nearobs("@movsum(x, 3)", "NA NA 8 6 10 NA NA NA 17 13 14 13", 1e-13)
call nearobs("@movstdev(x, 3)", "NA NA 1.5275252316519468 1.7320508075688772 2.0816659994661326 NA NA NA 3.511884584284246 2.0816659994661326 1.5275252316519468 1.1547005383792515", 1e-13)
call nearobs("@movstdevp(x, 3)", "NA NA 1.247219128924647 1.4142135623730951 1.699673171197595 NA NA NA 2.8674417556808756 1.699673171197595 1.247219128924647 0.9428090415820634", 1e-13)
call nearobs("@movstdevs(x, 3)", "NA NA 1.5275252316519468 1.7320508075688772 2.0816659994661326 NA NA NA 3.511884584284246 2.0816659994661326 1.5275252316519468 1.1547005383792515", 1e-13)
call nearobs("@movvar(x, 3)", "NA NA 1.5555555555555556 2 2.888888888888889 NA NA NA 8.222222222222221 2.888888888888889 1.5555555555555556 0.8888888888888888", 1e-13)
call nearobs("@movvarp(x, 3)", "NA NA 1.5555555555555556 2 2.888888888888889 NA NA NA 8.222222222222221 2.888888888888889 1.5555555555555556 0.8888888888888888", 1e-13)
call nearobs("@movvars(x, 3)", "NA NA 2.3333333333333335 3 4.333333333333333 NA NA NA 12.333333333333334 4.333333333333333 2.3333333333333335 1.3333333333333333", 1e-13)
call nearobs("@movmax(x, 3)", "NA NA 4 4 5 NA NA NA 9 6 6 5", 1e-13)
call nearobs("@movmin(x, 3)", "NA NA 1 1 1 NA NA NA 2 2 3 3", 1e-13)
call nearobs("@movsumsq(x, 3)", "NA NA 26 18 42 NA NA NA 121 65 70 59", 1e-13)
call nearobs("@movskew(x, 3)", "NA NA -0.3818017741606059 0.7071067811865475 -0.5280049792181879 NA NA NA -0.17280054407865056 -0.5280049792181872 -0.3818017741606071 -0.7071067811865465", 1e-13)
call nearobs("@movkurt(x, 3)", "NA NA 1.5000000000000004 1.5 1.4999999999999998 NA NA NA 1.4999999999999998 1.5 1.500000000000001 1.499999999999999", 1e-13)
call nearobs("@movobs(x, 3)", "NA NA 3 3 3 2 2 2 3 3 3 3", 1e-13)
call nearobs("@movnas(x, 3)", "NA NA 0 0 0 1 1 1 0 0 0 0", 1e-13)
call nearobs("@movavc(x, 3)", "NA 2.6666666666666665 2 3.3333333333333335 NA NA NA 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333 NA", 1e-13)
call nearobs("@movavc(x, 4)", "NA NA 2.5 NA NA NA NA NA 4.75 4.375 NA NA", 1e-13)
' the forms that skip NA and trim the window to the page
call nearobs("@mav(x, 3)", "3 2 2.6666666666666665 2 3.3333333333333335 3 7 5.5 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333", 1e-13)
call nearobs("@msum(x, 3)", "3 4 8 6 10 6 14 11 17 13 14 13", 1e-13)
call nearobs("@mstdev(x, 3)", "NA 1.4142135623730951 1.5275252316519468 1.7320508075688772 2.0816659994661326 2.8284271247461903 2.8284271247461903 4.949747468305833 3.511884584284246 2.0816659994661326 1.5275252316519468 1.1547005383792515", 1e-13)
call nearobs("@mstdevp(x, 3)", "0 1 1.247219128924647 1.4142135623730951 1.699673171197595 2 2 3.5 2.8674417556808756 1.699673171197595 1.247219128924647 0.9428090415820634", 1e-13)
call nearobs("@mstdevs(x, 3)", "NA 1.4142135623730951 1.5275252316519468 1.7320508075688772 2.0816659994661326 2.8284271247461903 2.8284271247461903 4.949747468305833 3.511884584284246 2.0816659994661326 1.5275252316519468 1.1547005383792515", 1e-13)
call nearobs("@mvar(x, 3)", "0 1 1.5555555555555556 2 2.888888888888889 4 4 12.25 8.222222222222221 2.888888888888889 1.5555555555555556 0.8888888888888888", 1e-13)
call nearobs("@mvarp(x, 3)", "0 1 1.5555555555555556 2 2.888888888888889 4 4 12.25 8.222222222222221 2.888888888888889 1.5555555555555556 0.8888888888888888", 1e-13)
call nearobs("@mvars(x, 3)", "NA 2 2.3333333333333335 3 4.333333333333333 8 8 24.5 12.333333333333334 4.333333333333333 2.3333333333333335 1.3333333333333333", 1e-13)
call nearobs("@mmax(x, 3)", "3 3 4 4 5 5 9 9 9 6 6 5", 1e-13)
call nearobs("@mmin(x, 3)", "3 1 1 1 1 1 5 2 2 2 3 3", 1e-13)
call nearobs("@msumsq(x, 3)", "9 10 26 18 42 26 106 85 121 65 70 59", 1e-13)
call nearobs("@mskew(x, 3)", "NA 0 -0.3818017741606059 0.7071067811865475 -0.5280049792181879 0 0 0 -0.17280054407865056 -0.5280049792181872 -0.3818017741606071 -0.7071067811865465", 1e-13)
call nearobs("@mkurt(x, 3)", "NA 1 1.5000000000000004 1.5 1.4999999999999998 1 1 1 1.4999999999999998 1.5 1.500000000000001 1.499999999999999", 1e-13)
call nearobs("@mobs(x, 3)", "1 2 3 3 3 2 2 2 3 3 3 3", 1e-13)
call nearobs("@mnas(x, 3)", "2 1 0 0 0 1 1 1 0 0 0 0", 1e-13)
call nearobs("@mavc(x, 3)", "2 2.6666666666666665 2 3.3333333333333335 3 7 5.5 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333 4", 1e-13)
call nearobs("@mavc(x, 4)", "2.4 2.4285714285714284 2.5 3 4.166666666666667 5.166666666666667 5.5 5.571428571428571 4.75 4.375 4.571428571428571 4.2", 1e-13)
' a window of one is the series; the window of a lagged series moves with it
call nearobs("@movav(x, 1)", "3 1 4 1 5 NA 9 2 6 5 3 5", 1e-13)
call nearobs("@movsum(x(-1), 2)", "NA NA 4 5 5 6 NA NA 11 8 11 8", 1e-13)
call nearobs("@mmax(x(1), 2)", "3 4 4 5 5 9 9 6 6 5 5 5", 1e-13)
call nearobs("@mav(x(2), 3)", "2.6666666666666665 2 3.3333333333333335 3 7 5.5 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333 4 5", 1e-13)
' --- end of cases ---

' --- cases written by make_fn_ser_cases.py: pair windows ---
' moving statistics of two series; a missing y where x has a value makes the M forms NA
call nearobs("@movcov(x, y, 4)", "NA NA NA -3.875 -5.125 NA NA NA NA NA NA NA", 1e-13)
call nearobs("@mcov(x, y, 4)", "0 -2.5 -3.2222222222222228 -3.875 -5.125 -4.888888888888889 -9.333333333333334 -7.888888888888889 -8.444444444444445 NA NA NA", 1e-13)
call nearobs("@movcovp(x, y, 4)", "NA NA NA -3.875 -5.125 NA NA NA NA NA NA NA", 1e-13)
call nearobs("@mcovp(x, y, 4)", "0 -2.5 -3.2222222222222228 -3.875 -5.125 -4.888888888888889 -9.333333333333334 -7.888888888888889 -8.444444444444445 NA NA NA", 1e-13)
call nearobs("@movcovs(x, y, 4)", "NA NA NA -5.166666666666667 -6.833333333333333 NA NA NA NA NA NA NA", 1e-13)
call nearobs("@mcovs(x, y, 4)", "NA -5 -4.833333333333334 -5.166666666666667 -6.833333333333333 -7.333333333333334 -14 -11.833333333333334 -12.666666666666668 NA NA NA", 1e-13)
call nearobs("@movcor(x, y, 4)", "NA NA NA -0.9807965956109157 -0.9438389738080682 NA NA NA NA NA NA NA", 1e-13)
call nearobs("@mcor(x, y, 4)", "NA -1 -0.9843241382880896 -0.9807965956109157 -0.9438389738080682 -0.9305008557631897 -0.9244734516419049 -0.8900066737509228 -0.9526832000714104 NA NA NA", 1e-13)
call nearobs("@movinner(x, y, 4)", "NA NA NA 25 29 NA NA NA NA NA NA NA", 1e-13)
call nearobs("@minner(x, y, 4)", "6 13 17 25 29 22 27 35 37 NA NA NA", 1e-13)
' --- end of cases ---

' window lengths and lags out of bounds
call fails("series zs = @movav(x, 0)", "Illegal length specification for @MOVAV, @MOVSUM, or @LAG")
call fails("series zs = @lag(x, 1200)", "Illegal length specification for @MOVAV, @MOVSUM, or @LAG")
call nearobs("@lag(x, 2)", "NA NA 3 1 4 1 5 NA 9 2 6 5", 0)
call fails("series zs = @movstdev(x, 0)", "Illegal @MOV??? or @LAG specification")
call fails("series zs = @mav(x, -1)", "Illegal @MOV??? or @LAG specification")
call fails("series zs = @lag(x, -1)", "Illegal @MOV??? or @LAG specification")

' a text is refused, whether an alpha series, a string object or a link to
' an alpha series on another page, in the lag family and the window family
alpha a = "12"
string s = "12"
%home = @pagename
pagecreate(page=other) a 2001 2012
link la.linkto {%home}::a
link lx.linkto {%home}::x
call nearobs("@movav(lx, 3)", "NA NA 2.6666666666666665 2 3.3333333333333335 NA NA NA 5.666666666666667 4.333333333333333 4.666666666666667 4.333333333333333", 1e-13)
call nearobs("@movstdev(lx, 3)", "NA NA 1.5275252316519468 1.7320508075688772 2.0816659994661326 NA NA NA 3.511884584284246 2.0816659994661326 1.5275252316519468 1.1547005383792515", 1e-13)
pageselect {%home}
for %t a s
  call fails("series zs = @movav(" + %t + ", 3)", "Numeric operator applied to string data")
  call fails("series zs = @movstdev(" + %t + ", 3)", "Numeric operator applied to string data")
next
pageselect other
call fails("series zs = @movav(la, 3)", "Numeric operator applied to string data")
call fails("series zs = d(la)", "Numeric operator applied to string data")
call fails("series zs = @pch(la)", "Numeric operator applied to string data")
call fails("series zs = @movstdev(la, 3)", "Numeric operator applied to string data")
call fails("series zs = @movcor(lx, la, 4)", "Numeric operator applied to string data")
