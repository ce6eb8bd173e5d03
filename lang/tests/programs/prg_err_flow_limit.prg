' expect: NOSUCH is not a defined subroutine
' A flow line that fails runs again: even with SETMAXERRS above 1 a bad
' CALL stops the program once the limit is reached, and no later line runs.
setmaxerrs 4
call nosuch ' stops here
seterr "the program went on after the failing CALL"
