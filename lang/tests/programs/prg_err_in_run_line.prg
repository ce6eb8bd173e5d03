' expect: _prg_err_bad_line.prg line 3: NOSUCH is not defined
' An error in a program run by RUN names that program's file and line, and
' the program that ran it stops too.
wfcreate u 2
%here = @linepath
run {%here}_prg_err_bad_line
seterr "the program went on after the program it ran stopped"
