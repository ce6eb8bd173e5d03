' expect: If statement unterminated
' An IF without ENDIF stops the program before its first line runs, naming
' the IF's line: nothing before it has run (no workfile saved).
wfcreate u 2
wfsave early
seterr "a line ran although the program does not pre-scan"
string reached = "yes"
if reached = "yes" then ' stops here
  !a = 1
