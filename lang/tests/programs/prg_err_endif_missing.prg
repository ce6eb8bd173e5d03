' expect: If statement unterminated
' An IF without ENDIF stops the program when the IF is reached; the lines
' before it have run.
wfcreate u 2
string reached = "yes"
if reached = "yes" then ' stops here
  !a = 1
