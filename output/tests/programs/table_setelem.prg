' SETELEM, the element word of graphs, is in a table's word list too, but a
' table has no elements to set: the command says so, names the table and
' leaves its cells as they were, on a declared table and a frozen one.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 3
table(2, 2) t
t(1, 1) = "kept"
call fails("t.setelem(1) linecolor(red)", "SETELEM is not a valid view for T")
if t(1, 1) <> "kept" or t(2, 2) <> "" then
  call fail("SETELEM changed the table")
endif
series x = @trend
freeze(st) x.stats
call fails("st.setelem a1", "SETELEM is not a valid view for ST")
