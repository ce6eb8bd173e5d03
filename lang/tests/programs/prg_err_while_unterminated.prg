' expect: While statement unterminated
' A WHILE without WEND stops the program when the WHILE is reached.
!n = 0
while !n < 3 ' stops here
  !n = !n + 1
