' Spool widths and display modes: WIDTH for all members, a type or one
' member, TABLEMODE and GRAPHMODE with their limits, and the likely
' mistakes: a width out of range, an unknown type or mode, a limit out of
' range, a width while graphs are shown at a fixed width, a width above
' the limit.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(2,2) t1
t1(1,1) = "a"
text tx
tx.append hello
spool s
s.append t1 tx

s.width 4
s.width(type=table) 2.5
s.width(obj=2) 3
s.width
call fails("s.width 31", "Invalid window size")
call fails("s.width 0.5", "Invalid window size")
call fails("s.width(type=picture) 3", "Invalid object type specified")
call fails("s.width(obj=9) 3", "could not be found")

s.tablemode(type=variablelimit) 5
call fails("s.width(obj=1) 6", "greater than the width limit")
s.width(obj=1) 4
s.tablemode(type=variablelimit)
s.width(obj=1) 6
s.tablemode(type=variable)
call fails("s.tablemode(type=variablelimit) 20", "Invalid window width limit")
call fails("s.tablemode(type=variablelimit) 0.5", "Invalid window width limit")
call fails("s.tablemode(type=fixed)", "is an invalid table/text display mode")

' graphs are shown at the fixed width by default: no width may be set
series x = @trend
freeze(g) x.line
spool gs
gs.append g tx
call fails("gs.width 3", "while in fixed width mode")
call fails("gs.width(type=graph) 3", "while in fixed width mode")
gs.width(type=text) 3
gs.graphmode(type=variable)
gs.width 3

spool sub
sub.append t1
s.append sub
s.graphmode(type=fixed) 6
s.graphmode(type=variablelimit) 7
s.graphmode(type=variable)
call fails("s.graphmode(type=wide)", "is an invalid graph display mode")
call fails("s.graphmode(type=fixed) 25", "Invalid window width limit")
s.width(obj="sub/1") 2
if s.@count <> 3 or s.@totalcount <> 3 then
  call fail("counts " + @str(s.@count) + " " + @str(s.@totalcount))
endif
