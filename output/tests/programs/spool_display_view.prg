' DISPLAY, the spool's own view: in a program it builds the view and leaves
' the spool as it was; FREEZE of it copies the spool with its members in
' order; with the print option its members are printed one after the
' other, as PRINT of the spool prints them (the .stdout file: the text's
' line "hello" twice, each followed by the blank lines a printed text
' ends with). An empty spool displays and freezes as an empty spool.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
text tx
tx.append hello
table(1, 1) t1
t1(1, 1) = "a"
spool s
s.append tx t1
s.display
show s.display
if s.@count <> 2 then
  call fail("DISPLAY left " + @str(s.@count) + " members")
endif
freeze(sf) s.display
call textscalar("sf.@type", "SPOOL")
if sf.@count <> 2 then
  call fail("the frozen display holds " + @str(sf.@count) + " members")
endif
call textscalar("sf.@objname(1)", "TX")
call textscalar("sf.@objtype(2)", "TABLE")
spool sp
sp.append tx
sp.display(p)
print sp
spool empty
empty.display
freeze(ef) empty.display
if ef.@count <> 0 then
  call fail("an empty spool's display holds " + @str(ef.@count) + " members")
endif
call fails("freeze(sf) s.display", "SF already exists")
