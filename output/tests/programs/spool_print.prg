' Printing spools: PRINT prints the members named, each on its own; a
' spool printed whole prints its members one after the other, a child
' spool in place. The likely mistakes: PRINT without a member, a member
' that is not there.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
text tx
tx.append hello
text ty
ty.append world
spool sub
sub.append ty
spool s
s.append tx sub
s.print sub/ty
s.print "sub/1" 1
print s
call fails("s.print", "The object to print was not specified")
call fails("s.print 3", "Object #3 could not be found")
call fails("s.print 2/ty", "could not be found")

' redirected into itself, a spool prints on the printer; other views go in
output(s) s
print s
print tx
output off
if s.@count <> 3 then
  call fail("the redirect left " + @str(s.@count) + " members")
endif

' printed to a text file, a spool writes its members one after the other
output(t) spooltext
print s
output off
