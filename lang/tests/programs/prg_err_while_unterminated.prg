' expect: While statement unterminated
' A WHILE without WEND stops the program before its first line runs, naming
' the WHILE's line.
seterr "a line ran although the program does not pre-scan"
!n = 0
while !n < 3 ' stops here
  !n = !n + 1
