' A GROUP declaration takes expressions as members, each an automatic series
' computed from the page's series: a new group as an existing one redefined.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 4
series x = @trend + 1
group g x log(x) (x + 1) x^2
if g.@count <> 4 then
  call fail("the group has " + @str(g.@count) + " members: " + g.@members)
endif
for !i = 1 to 4
  call within("log(x) in the group at " + @str(!i), g(2)(!i), log(!i), 1e-15)
  call within("x + 1 in the group at " + @str(!i), g(3)(!i), !i + 1, 0)
  call within("x^2 in the group at " + @str(!i), g(4)(!i), !i * !i, 0)
next
group g exp(x) x
call within("the redefined group's first member", g(1)(2), exp(2), 1e-15)
