' TSDSTORE writes the series the names, patterns and groups give: with F=
' all into one file, without it each into a file of its own name (no
' question is asked in a program). Daily pages of five and seven days
' carry their day switches and read back.
include _db_checks
wfcreate d5 1/5/2004 1/16/2004
series x = @trend
series y = 10 + @trend
group g x y
tsdstore(f=both) g
text t
t.append(file) both.tsd
call sametext("the five-day header", @mid(t.@line(2), 45), "2004010520040116D0 0         0111110")
call is("the lines of both.tsd and the empty end", t.@linecount, 9)
tsdstore x*
if @fileexist("X.tsd") = 0 then seterr "TSDSTORE without F wrote no X.tsd"
endif
wfcreate d7 1/5/2004 1/11/2004
series z = @trend
z(1) = na
tsdstore(f=seven) z
tsdload seven
call sametext("the seven-day file", @pagefreq, "D7")
call is("z on 1/11/2004", @elem(z, "1/11/2004"), 6)
tsdload both
call is("y on 1/16/2004", @elem(y, "1/16/2004"), 19)

' A series with one valid value is written as a record of one value; one
' with none is not written at all.
wfcreate a 2000 2009
series one = na
one(4) = 7
series none = na
tsdstore(f=single) one none
text s
s.append(file) single.tsd
call is("the lines of single.tsd and the empty end", s.@linecount, 4)
call sametext("the one value", s.@line(3), " 7.00000000E+00")
tsdload single
call is("one in 2003", @elem(one, "2003"), 7)

' A file name past 24 characters keeps its first 12 and last 11.
series abcdefghijklmnopqrstu = 1
tsdstore abcdefghijklmnopqrstu
if @fileexist("ABCDEFGHIJKL-OPQRSTU.tsd") = 0 then seterr "the long name was not cut to ABCDEFGHIJKL-OPQRSTU.tsd"
endif
