' A group stored with g=t keeps its series (those of its members and those
' its formulas read) with its definition as one object, and a fetch brings
' them into a page that lacks them, converted to its frequency, before the
' group that refers to them. The letters l, d and s store the definition,
' the series or both apart; without a letter the settings store both apart.
include _db_checks
wfcreate(wf=stored) m 2000 2001:12
series a = @trend
series b = 2*@trend
alpha s = "v" + @str(@trend)
group g a b
group gl a(-1) log(b+1) s
dbcreate whole
store(d=whole, g=t) g gl
call sametext("one object each", @wlookup("whole::*"), "g gl")
call sametext("listed as groups", @wlookup("whole::*", "group"), "g gl")
dbcreate apart
store(d=apart) g
call sametext("the settings' store", @wlookup("apart::*"), "g a b")
dbcreate defonly
store(d=defonly, g=l) g
call sametext("the definition only", @wlookup("defonly::*"), "g")
dbcreate seronly
store(d=seronly, g=d) g
call sametext("the series only", @wlookup("seronly::*"), "a b")

' Into a quarterly page without the series: quarter k (from 0) averages
' the months 3k to 3k+2, so a is 3k+1 and b 6k+2; an alpha series takes
' the first month's text. The series a formula reads (b of log(b+1)) came
' with the group too.
wfcreate(wf=quarterly) q 2000 2001
fetch(d=whole) gl g
call sametext("g's members", @word(g.@members, 1) + " " + @word(g.@members, 2), "A B")
call is("g's member count", @wcount(g.@members), 2)
call sametext("gl's members", @word(gl.@members, 1) + " " + @word(gl.@members, 2) + " " + @word(gl.@members, 3), "A(-1) LOG(B+1) S")
call is("a in 2000q2", @elem(a, "2000q2"), 4)
call is("g's b in 2001q4", @elem(g(2), "2001q4"), 44)
alpha third = gl(3)
call sametext("gl's s in 2000q3", third(3), "v6")
call sametext("s in 2001q1", s(5), "v12")

wfselect stored
dbcreate both
store(d=both, g=s) gl
call sametext("definition and series apart", @wlookup("both::*"), "gl a b s")

' A copy in the database is the whole object under its new name.
copy whole::g whole::gcopy
wfcreate(wf=copied) m 2000 2001:12
fetch(d=whole) gcopy
call is("the copy's b", @elem(gcopy(2), "2000m05"), 8)

' A page's own series of those names take the stored values.
wfcreate(wf=monthly) m 2000 2001:12
series a = 100
fetch(d=whole) g
call is("a written over", @elem(a, "2001m01"), 12)
call is("b brought", @elem(b, "2001m01"), 24)

' With l only the definition comes: the page's series stay.
wfcreate(wf=defined) m 2000 2001:12
series a = -1
series b = -2
fetch(d=whole, g=l) g
call is("a kept", @elem(g(1), "2000m05"), -1)
call is("b kept", @elem(g(2), "2000m05"), -2)

' Stored again, the object is written over with the series as they are now.
wfselect stored
series a = 1000 + @trend
store(d=whole, g=t) g
wfcreate(wf=again) m 2000 2001:12
fetch(d=whole) g
call is("a stored again", @elem(a, "2000m02"), 1001)
call sametext("still one object each", @wlookup("whole::*"), "g gl gcopy")

' Fetched with link, the series that came with the group are the page's
' own: the database has no entries of theirs to read them again from.
wfcreate(wf=linked) m 2000 2001:12
fetch(d=whole, link) g
pagerefresh
call is("a after a refresh", @elem(a, "2000m03"), 1002)
