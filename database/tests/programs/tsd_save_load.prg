' TSDSAVE writes every series of the page as a TSD record: the name cut to
' 16 characters, the description, the first and last valid observations in
' TSD date form, the quarterly code, and the values five to a line in
' fields of 15 characters with NA as 1.0E+15. TSDLOAD reads the file back
' into a new workfile over the records' whole range.
include _db_checks
wfcreate q 1990q1 1995q4
series gdp = na
smpl 1990q3 1992q1
gdp = @trend - 2.5
smpl @all
gdp(5) = na
gdp.label(d) Gross domestic product
gdp.label(s) National accounts
series a_twenty_chars_long1 = na
a_twenty_chars_long1(2) = 1234.5
a_twenty_chars_long1(3) = 1e100
a_twenty_chars_long1(4) = -2e-120
tsdsave saved
text t
t.append(file) saved.tsd
' the page's series in name order, RESID and C left out (the text object
' reads the end of the last line as an empty line)
call is("the lines of saved.tsd", t.@linecount, 8)
call sametext("the first record's name line", t.@line(1), "A_TWENTY_CHARS_L")
call sametext("the first record's dates", @mid(t.@line(2), 45), "199002  199004  Q0 0")
' the time stamp MM/DD/YYHHMM in columns 33-44
call sametext("the stamp's separators", @mid(t.@line(2), 35, 1) + @mid(t.@line(2), 38, 1), "//")
call sametext("three-digit exponents", t.@line(3), " 1.23450000E+03 1.0000000E+100-2.0000000E-120")
call sametext("gdp's name line", t.@line(4), "GDP             Gross domestic product")
' the source is cut to 16 characters
call sametext("gdp's source", @left(t.@line(5), 32), "                National account")
call sametext("gdp's dates", @mid(t.@line(5), 45), "199003  199201  Q0 0")
call sametext("gdp's first value line", t.@line(6), "-5.00000000E-01 5.00000000E-01 1.00000000E+15 2.50000000E+00 3.50000000E+00")
call sametext("gdp's last value line", t.@line(7), " 4.50000000E+00 5.50000000E+00")

tsdload saved
call sametext("TSDLOAD made a page of frequency", @pagefreq, "Q")
call is("the values of gdp read back", @obs(gdp), 6)
call is("gdp at 1990q3", @elem(gdp, "1990q3"), -0.5)
call isna("gdp at 1991q1", @elem(gdp, "1991q1"))
call is("gdp at 1992q1", @elem(gdp, "1992q1"), 5.5)
call is("the three-digit exponent", @elem(a_twenty_chars_l, "1990q3"), 1e100)
call sametext("gdp's description", gdp.@description, "Gross domestic product")
call sametext("gdp's source read back", gdp.@source, "National account")
