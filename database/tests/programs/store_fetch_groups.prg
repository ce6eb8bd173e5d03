' A group stored into a database comes back as its definition: in the page
' it is fetched into it is a group of that page's series of the same names,
' in the stored order, with lags, expressions and alpha members as they
' were.
include _db_checks
wfcreate(wf=stored) m 2000 2000:12
series a = @trend
series b = 2*@trend
alpha s = "v" + @str(@trend)
group g a b
group gl a(-1) log(b+1) b
group ga s a
group gb b a
%g = g.@members
%gl = gl.@members
dbcreate groups
store(d=groups) g gl ga
store(i) gb

' Into a new page whose series of those names hold other values.
wfcreate(wf=fetched) m 2000 2000:12
series a = 10 + @trend
series b = @trend^2
alpha s = "w" + @str(@trend)
fetch(d=groups) g gl ga
call sametext("the members of g", g.@members, %g)
call is("g's member count", @wcount(g.@members), 2)
call sametext("g's first member", @word(g.@members, 1), "A")
call sametext("the members of gl", gl.@members, %gl)
call sametext("gl's expression", @word(gl.@members, 2), "LOG(B+1)")
call sametext("the members of ga", @word(ga.@members, 1) + " " + @word(ga.@members, 2), "S A")
' The page's values: a = 10 + t, b = t^2, s = "w" t, at t = 2.
call is("g's a", @elem(g(1), "2000m03"), 12)
call is("g's b", @elem(g(2), "2000m03"), 4)
call is("gl's b", @elem(gl(3), "2000m03"), 4)
alpha first = ga(1)
call sametext("ga's s", first(3), "w2")

' Fetched again, the group replaces the page's own and reads the series
' as they are now.
series b = 7 * @trend
fetch(d=groups) g
call is("g's b after a second fetch", @elem(g(2), "2000m03"), 14)

' A file of its own keeps the group's series with it: with l only the
' definition comes, in its stored order, over the page's series; without
' it the stored series come too (b = 2t, a = t at t = 3).
fetch(i, g=l) gb
call sametext("gb's first member", @word(gb.@members, 1), "B")
call is("gb's b", @elem(gb(1), "2000m04"), 21)
call is("gb's a", @elem(gb(2), "2000m04"), 13)
fetch(i) gb
call is("gb's stored b", @elem(gb(1), "2000m04"), 6)
call is("the stored a", @elem(a, "2000m04"), 3)
wfcreate(wf=empty) m 2000 2000:12
fetch(i) gb
call is("gb's b in a page without it", @elem(gb(1), "2000m04"), 6)
