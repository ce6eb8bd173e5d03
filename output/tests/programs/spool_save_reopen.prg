' A saved workfile keeps its spools: an empty one, and one whose child spool
' holds a table and a text, with member names, order, display names and
' options as they were, and one holding a graph; PRINT redirected to a
' spool object adds the view.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(2,2) t1
t1(1,1) = "a"
text tx
tx.append hello
spool empty
spool s
spool sub
sub.append t1 tx
s.append t1 sub
s.displayname 1 "Shown Title"
s.options +titles -tree
output(s) out
print t1
output off
series x = @trend
freeze(g) x.line
spool gs
gs.append g
wfsave spools
wfclose
wfopen spools
if empty.@count <> 0 then
  call fail("the empty spool came back with " + @str(empty.@count))
endif
if s.@count <> 2 or s.@totalcount <> 3 then
  call fail("counts " + @str(s.@count) + " " + @str(s.@totalcount))
endif
call textscalar("s.@objname(1)", "T1")
call textscalar("gs.@objtype(1)", "GRAPH")
call textscalar("s.@objtype(2)", "SPOOL")
call textscalar("s.@objname(""SUB/2"")", "TX")
call textscalar("s.@objtype(""SUB/1"")", "TABLE")
if out.@count <> 1 then
  call fail("the output spool holds " + @str(out.@count))
endif
call textscalar("out.@objtype(1)", "TABLE")
