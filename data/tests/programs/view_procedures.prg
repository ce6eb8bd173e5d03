' The procedures of groups, value maps and series that change the object:
' a group's members added (names, patterns, expressions) and dropped; a
' value map's labels appended (their case kept) and attached to a series,
' read through @MAP and @UNMAP; a series' frequency conversion; and the
' mistakes refused, the procedures and views not built yet included.
include _view_checks
wfcreate a 2001 2004
series x
x.fill 1, 2, 1, 3
series y = 10 * x
series y2 = 20 * x

group g x
g.add y
g.append y2 x
if @len(g.@members) <> @len("X Y Y2 ") or g.@members <> "X Y Y2 " then
  call fail("after APPEND the group holds " + g.@members)
endif
g.drop y
if g.@members <> "X Y2 " or g.@count <> 2 then
  call fail("after DROP the group holds " + g.@members)
endif
g.drop y*
g.add log(y)
if @len(g.@members) <> @len("X LOG(Y) ") or g.@members <> "X LOG(Y) " then
  call fail("a pattern dropped and an expression added leave " + g.@members)
endif
call same("g(2) at 2002", g(2)(2), @log(20))
call fails("g.add nosuch", "NOSUCH is not defined")
call fails("g.setformat f.2", "Invalid cell range")

valmap vm
vm.append 1 one 2 "Two words"
x.map vm
alpha a = @map(x)
%got = a(1) + "|" + a(2) + "|" + a(3) + "|" + a(4)
if @len(%got) <> @len("one|Two words|one|") or %got <> "one|Two words|one|" then
  call fail("@map(x) gives " + %got)
endif
series back = @unmap(a, vm)
call same("@unmap at 2002", back(2), 2)
call same("@unmap at 2004", back(4), na)
' a label given again is refused, or with R replaces the old one
call fails("vm.append 1 uno", "A label already exists for 1")
vm.append(r) 1 uno 3 three
alpha a2 = @map(x)
if @len(a2(1) + "|" + a2(2) + "|" + a2(4)) <> @len("uno|Two words|three") or a2(1) + "|" + a2(2) + "|" + a2(4) <> "uno|Two words|three" then
  call fail("after APPEND(R) @map(x) gives " + a2(1) + "|" + a2(2) + "|" + a2(4))
endif
call fails("x.map nosuchmap", "The ValMap NOSUCHMAP is not defined")
' the map's editor freezes into a table of its values and labels
freeze(tv) vm.sheet
if @len(tv(5,1) + "|" + tv(5,2)) <> @len("1|uno") or tv(5,1) + "|" + tv(5,2) <> "1|uno" then
  call fail("the value map editor shows " + tv(5,1) + "|" + tv(5,2))
endif

x.setconvert sum
call fails("x.setconvert bogus", "Invalid frequency conversion option")
