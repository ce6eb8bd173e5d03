' UPDATE reads objects again from the database they were stored in: the
' database copy changes, the workfile's copy does not until UPDATE replaces
' it, without asking, keeping the series its group and formulas use. A group
' stands for its members; a series linked to its database is refreshed from
' its link; other objects stand for nothing and stay as they are.
include _db_checks
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) q 2000 2002
dbcreate macro
series gdp = @trend
series cpi = 100 + @trend
series other = 5
matrix(2, 2) m = 1
store(d=macro) gdp cpi other m
' The database copies change; the workfile keeps its own.
series gdp = 10 * @trend
series cpi = 200 + @trend
series other = 50
matrix(2, 2) m = 2
store(d=macro, o) gdp cpi other m
series gdp = -1
series cpi = -1
series other = -1
matrix(2, 2) m = -1
frml twice = gdp * 2
group g gdp cpi

' A series by name, with a conversion of its database.
update(d=macro) other
call is("OTHER after UPDATE", @elem(other, "2001q1"), 50)
' A group: its members, which the group and the formula then show.
update(d=macro) g
call is("GDP, a member of G", @elem(gdp, "2001q1"), 40)
call is("CPI, a member of G", @elem(cpi, "2002q4"), 211)
call is("the group's first column", g(1)(2), 10)
call is("the formula over GDP", @elem(twice, "2001q1"), 80)
' A group's member that is an expression stands for the series it reads.
series other = -1
group ge log(other) gdp
update(d=macro) ge
call is("OTHER, read by a member of GE", @elem(other, "2000q1"), 50)
' A matrix stands for nothing: it keeps its values.
update(d=macro) m
call is("the matrix", m(1, 1), -1)

' A series linked to the database follows the entry on UPDATE.
fetch(d=macro, link) cpi
rename cpi linked
series gdp = 3 * @trend
store(d=macro, o) gdp
fetch(d=macro, link) gdp
rename gdp glinked
series cpi = 7
store(d=macro, o) cpi
update(d=macro) linked
call is("the linked series after UPDATE", @elem(linked, "2000q2"), 7)

' The likely mistakes: no object, an object the workfile does not have, a
' series the database does not hold; none changes anything.
series fresh = 1
call fails("update(d=macro)", "No object specified")
call fails("update(d=macro) nosuch", "NOSUCH is not defined")
call fails("update(d=macro) fresh", "was not found")
call is("FRESH after the failed UPDATE", @elem(fresh, "2000q1"), 1)
