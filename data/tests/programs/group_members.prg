' Groups: GROUP declares one from a list of series (names with wildcards
' too), its members are read by number and by name (@COUNT, @SERIESNAME,
' @MEMBERS), they follow their series, an assignment through the group
' reaches the series, GROUP on an existing group redefines it, and the
' observation counts over the members (@MINOBS, @MAXOBS, @COMOBS) see NA.
' The likely mistakes: a member that does not exist, a member that is no
' series, a series declared over the group's name.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 4
series a = 1
series b = 2
series b2 = 3
group g a b
if g.@count <> 2 or g.@seriesname(2) <> "B" or @trim(g.@members) <> "A B" then
  call fail("the group holds " + @str(g.@count) + " members: " + g.@members)
endif

' a member by number is its series, as it is now
series a = 10
series first = g(1)
if first(4) <> 10 then
  call fail("g(1) reads " + @str(first(4)) + ", not the series as it is now")
endif
g(2) = 5
if b(1) <> 5 then
  call fail("an assignment to g(2) left b at " + @str(b(1)))
endif

' the group as a matrix: observations in rows, members in columns
matrix m = @convert(g)
if @rows(m) <> 4 or @columns(m) <> 2 or m(1, 2) <> 5 then
  call fail("@CONVERT of the group gives a wrong matrix")
endif

' GROUP again redefines the members; a pattern takes every match
group g b*
if g.@count <> 2 or @trim(g.@members) <> "B B2" then
  call fail("the redefined group holds " + g.@members)
endif

series gaps
gaps(2) = 1
gaps(3) = 2
group h a gaps
if h.@minobs <> 2 or h.@maxobs <> 4 or h.@comobs <> 2 then
  call fail("the counts over the members are " + @str(h.@minobs) + " " + @str(h.@maxobs) + " " + @str(h.@comobs))
endif

call fails("group bad a nosuch", "NOSUCH is not defined")
scalar s = 2
call fails("group bad a s", "S is not a series")
call fails("series g = 3", "G  already exists and is of the wrong type")
if @isobject("bad") then
  call fail("a failed GROUP left a group")
endif
