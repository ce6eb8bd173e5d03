' The words and letters of the conversion methods where the table of cases
' does not reach: synonyms, DEFAULT and the series' own SETCONVERT (whose F
' is for the lower frequency only, while a typed f names both directions),
' text series expanded by the pages' dates, and the refusals: a word of no
' method, a letter of none, a FETCH word no conversion code stands for, and
' the methods that forbid a conversion.
include ../../../workfile/tests/programs/_wf_checks

wfcreate(wf=words, page=mon) m 2020m1 2021m12
series x = @trend + 1
x(14) = na
alpha t = "m" + @str(@month)
pagecreate(page=qtr) q 2020 2021
pagecreate(page=ann) a 2020 2021
series y = 10 * (@trend + 1)
alpha ta = "y" + @str(@year)

' Synonyms read as their methods.
copy(c=average) mon\x ann\avg
copy(c=skewness) mon\x ann\sk1
copy(c=skew) mon\x ann\sk2
copy(c=stdev) mon\x ann\sd1
copy(c=sd) mon\x ann\sd2
pageselect ann
call same("AVERAGE in 2020", avg(1), 6.5)
call same("SKEWNESS is SKEW", sk1(2), sk2(2))
call same("STDEV is SD", sd1(1), sd2(1))
' One divisor each, as their pages say: VAR n, SD n - 1 (1 to 12 in 2020).
copy(c=var) mon\x ann\v
copy(c=sd) mon\x ann\s
call same("12 VAR of 1 to 12", @round(12 * v(1) * 1e9) / 1e9, 143)
call same("11 SD^2 of 1 to 12", @round(11 * s(1) * s(1) * 1e9) / 1e9, 143)
' UNIQUE of a year of one value is that value, of a year of many NA.
pageselect mon
series one = 7
copy(c=unique) mon\one ann\u1
copy(c=unique) mon\x ann\u2
pageselect ann
call same("UNIQUE of one value", u1(1), 7)
call same("UNIQUE of many values", u2(1), na)

' DEFAULT and no method take the series' own setting.
pageselect mon
x.setconvert s
copy(c=default) mon\x ann\bydefault
copy mon\x ann\bysetting
pageselect ann
call same("DEFAULT takes SETCONVERT S", bydefault(1), 78)
call same("no method takes SETCONVERT S", bysetting(1), 78)

' The series' own F is for the lower frequency: up, the default repeats;
' a typed f places the value in the first quarter.
y.setconvert f
copy ann\y qtr\ysetting
copy(c=f) ann\y qtr\ytyped
copy(c=fr) ann\y qtr\yboth
pageselect qtr
call same("SETCONVERT F repeats up, 2020Q3", ysetting(3), 10)
call same("typed f, 2020Q1", ytyped(1), 10)
call same("typed f, 2020Q3", ytyped(3), na)
call same("typed fr repeats, 2020Q3", yboth(3), 10)

' Text series by the pages' dates: their one text in every quarter, or in
' the first or last with FIRST and LAST.
copy ann\ta qtr\tall
copy(c=first) ann\ta qtr\tfirst
copy(c=last) ann\ta qtr\tlast
call sametext("text, 2021Q2", tall(6), "y2021")
call sametext("FIRST text, 2021Q1", tfirst(5), "y2021")
call sametext("FIRST text, 2021Q2", tfirst(6), "")
call sametext("LAST text, 2021Q4", tlast(8), "y2021")
call sametext("LAST text, 2021Q3", tlast(7), "")
copy(c=last) mon\t qtr\tq
call sametext("LAST text of a quarter", tq(2), "m6")

' The refusals.
call expecterror
copy(c=bogus) mon\x qtr\bad
call failedwith("COPY(C=BOGUS)", @lasterrstr, @errorcount, "Undefined contraction method in Link specification")
call expecterror
copy(c=z) mon\x qtr\bad
call failedwith("COPY(C=Z)", @lasterrstr, @errorcount, "Invalid frequency conversion option")
call expecterror
copy(c=notallowed) ann\y qtr\bad
call failedwith("COPY(C=NOTALLOWED) up", @lasterrstr, @errorcount, "Conversion Not Allowed")
call expecterror
copy(c=u) ann\y qtr\bad
call failedwith("COPY(C=U) up", @lasterrstr, @errorcount, "Conversion Not Allowed")
call expecterror
copy(c=none) mon\x qtr\bad
call failedwith("COPY(C=NONE) down", @lasterrstr, @errorcount, "More than one source value with contraction disallowed")
dbcreate wordsdb
store(d=wordsdb) mon\x
call expecterror
fetch(d=wordsdb, c=median) x
call failedwith("FETCH(C=MEDIAN)", @lasterrstr, @errorcount, "Invalid frequency conversion option")
pageselect qtr
fetch(d=wordsdb, c=sum) x
call same("FETCH(C=SUM) is the sum, not the letters S, U and M", x(1), 1 + 2 + 3)
