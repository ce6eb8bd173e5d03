' The pool's data procedures: GENR member by member (a division by zero in
' one member reported after all of them), STORE and FETCH of the expanded
' series, DELETE, MAKEGROUP, and the name check that keeps outside text out
' of the commands they run.
include ../../../data/tests/programs/_view_checks

wfcreate a 2000 2004
pool p _a _b _c
series x_a = @trend
series x_b = @trend * 2
series x_c = @trend + 10
p.genr y? = x? * 2
call same("y_a(5)", y_a(5), 8)
call same("y_b(5)", y_b(5), 16)
call same("y_c(5)", y_c(5), 28)

' X_A is 0 at 2000: member _A divides by zero there, _B and _C still compute.
call fails("p.genr r? = 1 / x?", "Division by zero")
call same("r_b(2)", r_b(2), 0.5)
call same("r_c(1)", r_c(1), 0.1)

dbcreate pooldb
p.store(d=pooldb) y?
%stored = @upper(@trim(@wlookup("pooldb::*")))
if @len(%stored) <> @len("Y_A Y_B Y_C") or %stored <> "Y_A Y_B Y_C" then
  call fail("the database holds " + %stored)
endif
p.delete y?
if @isobject("y_b") then
  call fail("DELETE left Y_B")
endif
p.fetch(d=pooldb) y?
call same("fetched y_c(2)", y_c(2), 22)

p.makegroup(gx) x? y_a
call same("group members", gx.@count, 4)
%third = gx.@seriesname(3)
if @len(%third) <> @len("X_C") or %third <> "X_C" then
  call fail("third member is " + %third)
endif

'' Without a name the group takes the next free GROUP name.
p.makegroup x?
%groups = @trim(@upper(@wlookup("group*", "group")))
if @len(%groups) <> @len("GROUP01") or %groups <> "GROUP01" then
  call fail("the unnamed group is [" + %groups + "]")
endif

' Names that are not object names never reach the command text.
call fails("p.store(d=pooldb) y?;x?", "illegal or reserved name")
call fails("p.delete x?,y?", "illegal or reserved name")
if @isobject("x_a") = 0 then
  call fail("a bad DELETE list removed X_A")
endif
' A genr without an assignment cannot ask in a program.
call fails("p.genr", "Incomplete command in batch mode")
