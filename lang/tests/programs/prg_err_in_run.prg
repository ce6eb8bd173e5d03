' expect: _prg_err_bad_next.prg line 3: Next found outside of loop or IF statement
' A program run by RUN that does not pre-scan is named with its own line,
' and the program that ran it stops too.
%here = @linepath
run {%here}_prg_err_bad_next
seterr "the program went on after the program it ran stopped"
