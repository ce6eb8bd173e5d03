' Spool objects: SPOOL declares one, APPEND and INSERT add copies of named
' tables and texts (a clashing name gets "_" and a number, untitled ones UNTITLED01
' on), member references by number and by path, REMOVE, MOVE, NAME,
' FLATTEN, COMMENT, and @COUNT, @TOTALCOUNT, @OBJNAME, @OBJTYPE; APPEND of a
' series and of an object view. The likely mistakes: APPEND without an
' object, a member that is not there, a bad spacing, FIRST into a table.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(2,2) t1
t1(1,1) = "a"
text tx
tx.append hello
spool s
s.append t1 tx
s.append t1
spool sub
sub.append t1 tx
s.append sub
call textscalar("s.@objname(1)", "T1")
call textscalar("s.@objname(3)", "T1_01")
call textscalar("s.@objtype(2)", "TEXT")
call textscalar("s.@objtype(""sub"")", "SPOOL")
call textscalar("s.@objname(""SUB/2"")", "TX")
call textscalar("s.@objtype(""SUB/T1"")", "TABLE")
if s.@count <> 4 or s.@totalcount <> 5 then
  call fail("counts " + @str(s.@count) + " " + @str(s.@totalcount))
endif

' positions: before member 2, after it, first inside the child spool
s.insert(loc=2) tx
call textscalar("s.@objname(2)", "TX_01")
s.insert(loc=1, offset=after, name=mid) t1
call textscalar("s.@objname(2)", "MID")
s.insert(loc=sub, offset=first, name=head) tx
call textscalar("s.@objname(""SUB/1"")", "HEAD")
call fails("s.insert(loc=1, offset=first) tx", "Invalid offset")
call fails("s.append", "The object to append was not specified")
call fails("s.append(name=mid) t1", "already exists in the destination spool")
call fails("s.remove 2/T1", "could not be found")
call fails("%z = s.@objname(""NA"")", "could not be found")
call fails("%z = s.@objname(""1.5"")", "could not be found")

' MOVE to a member number lands exactly at that place (LOC=4 makes it the
' fourth, later or earlier); to a member named it lands right before that
' member, as an inserted object would, and with OFFSET=AFTER right after it;
' the place goes in the options, so a word after the member is refused;
' NAME and REMOVE
%second = s.@objname(2)
%fourth = s.@objname(4)
s.move(loc=4) 1
call textscalar("s.@objname(1)", %second)
call textscalar("s.@objname(3)", %fourth)
call textscalar("s.@objname(4)", "T1")
s.move(loc=1) 4
call textscalar("s.@objname(1)", "T1")
call textscalar("s.@objname(2)", %second)
s.move(loc=4) 1
s.move(loc=tx, offset=after) t1
call textscalar("s.@objname(3)", %fourth)
call textscalar("s.@objname(4)", "T1")
call fails("s.move t1 1", "Too many arguments")
call textscalar("s.@objname(4)", "T1")
call fails("s.extract t1 copy1", "Too many arguments")
s.name 4 first
call textscalar("s.@objname(4)", "FIRST")
call fails("s.name 4 mid", "already contains object")
s.remove first
if s.@count <> 5 then
  call fail("after REMOVE the count is " + @str(s.@count))
endif
call fails("s.move(loc=""SUB/1"") sub", "Moving a spool within itself")

' FLATTEN puts the child's members in its place, in order
s.flatten sub
if s.@count <> 7 or s.@totalcount <> 7 then
  call fail("flattened counts " + @str(s.@count) + " " + @str(s.@totalcount))
endif
call textscalar("s.@objname(5)", "HEAD")
call fails("s.flatten 1", "cannot be flattened")

' spacing in inches, cut to tenths
s.vertspacing 5.09
s.vertspacing -0.05
call fails("s.vertspacing 5.1", "Invalid vertical spacing")
call fails("s.vertspacing -0.1", "Invalid vertical spacing")
call fails("s.leftmargin x", "Invalid margin value")

' EXTRACT copies a member out into the page; a name the page uses is refused
s.extract(tcopy) 1
if @isobject("tcopy") = 0 then
  call fail("EXTRACT(TCOPY) made no TCOPY")
endif
call fails("s.extract(t1) 1", "already exists")
call fails("s.extract", "The object to be copied was not specified")

' any other object gives its default view, frozen under the object's
' name, and an object view its result, untitled; a name that is not there
' stops APPEND
series x = @trend
equation eq9.ls x c
spool sv
sv.append x x.line eq9 eq9
call textscalar("sv.@objname(1)", "X")
call textscalar("sv.@objtype(1)", "TABLE")
call textscalar("sv.@objname(2)", "UNTITLED01")
call textscalar("sv.@objtype(2)", "GRAPH")
call textscalar("sv.@objname(3)", "EQ9")
call textscalar("sv.@objname(4)", "EQ9_01")
call fails("sv.append nothere", "NOTHERE is not defined")
if sv.@count <> 4 then
  call fail("after a failed APPEND the count is " + @str(sv.@count))
endif

' A name that a member uses is refused in a running program (1587), the
' object dropped: a name of the list that the list's own first object took,
' a member that took its object's name, and a member of a child spool
spool sd
table(1, 1) ta
table(1, 1) tb
call fails("sd.append(name=""w w"") ta tb", "W already exists in the destination spool")
sd.append ta
call fails("sd.append(name=ta) tb", "TA already exists in the destination spool")
spool child
child.append(name=q) ta
sd.append child
call fails("sd.insert(loc=child/1, name=q) tb", "Q already exists in the destination spool")
if sd.@count <> 3 or child.@count <> 1 then
  call fail("refused names left " + @str(sd.@count) + " and " + @str(child.@count) + " members")
endif
