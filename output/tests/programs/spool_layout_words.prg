' Spool layout words: VERTINDENT and HORIZINDENT of a member, TOPMARGIN and
' LEFTMARGIN of the spool or of a child spool named by OBJ, OPTIONS with
' and without signs, and COMMENT with its escapes (a\nb\\c is the lines a
' and b\c; an empty line between is dropped), written out by SAVE with its
' comment lines. The likely mistakes: a value that is no number or out of
' range, a member that is not there, margins on a member that is no spool.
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

s.vertindent 1 0.5
s.horizindent tx 1.25
s.vertindent "sub/1" 0
s.topmargin 0.3
s.leftmargin(obj=sub) 0.2
s.topmargin(obj=sub) 5
call fails("s.vertindent 1 x", "Invalid indentation value")
call fails("s.horizindent 1 5.1", "Invalid indentation value")
call fails("s.vertindent 9 1", "could not be found")
call fails("s.topmargin 5.1", "Invalid margin value")
call fails("s.topmargin(obj=tx) 1", "Margins cannot be applied to non spool objects")
call fails("s.leftmargin(obj=nothere) 1", "could not be found")

s.options +comments -tree borders
s.options margins colours

s.comment tx "a\nb\\c"
s.comment "sub/1" "one\n\ntwo"
s.save(comment) Escapes
call fails("s.comment 7 ""x""", "could not be found")
