' expect: If statement unterminated
' Blocks nest: a NEXT that closes its FOR while an IF opened inside the loop
' is still open leaves the IF unterminated, before the program runs.
seterr "a line ran although the program does not pre-scan"
for !i = 1 to 3
  if !i = 2 then ' stops here
    !j = !i
next
endif
