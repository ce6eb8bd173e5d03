' A spool given 5,000 members one at a time: each copy of a table of the
' same name takes the number after the highest before it, a table of
' another name and an untitled text theirs, whatever lies between; the
' count and the names hold after a save and an open.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=many) u 2
table(1, 2) tb
text tx
tx.append a line
spool sp
for !i = 1 to 5000
  tb(1, 1) = !i
  sp.append tb
  if @mod(!i, 1000) = 0 then
    sp.append tx
  endif
next
table other
sp.append other
sp.append other
if sp.@count <> 5007 then
  call fail("members: " + @str(sp.@count))
endif
call textscalar("sp.@objname(1)", "TB")
call textscalar("sp.@objname(2)", "TB_01")
call textscalar("sp.@objname(1001)", "TX")
call textscalar("sp.@objname(2002)", "TX_01")
call textscalar("sp.@objname(5004)", "TB_4999")
call textscalar("sp.@objname(5005)", "TX_04")
call textscalar("sp.@objname(5006)", "OTHER")
call textscalar("sp.@objname(5007)", "OTHER_01")
wfsave many
wfclose
wfopen many
if sp.@count <> 5007 then
  call fail("members after the open: " + @str(sp.@count))
endif
call textscalar("sp.@objname(5004)", "TB_4999")
