' expect: Else statement unterminated at "if 1 then"
' An IF with ELSE but without ENDIF stops the program before it runs,
' naming the ELSE's line and the IF it belongs to.
seterr "a line ran although the program does not pre-scan"
if 1 then
  !a = 1
else ' stops here
  !a = 2
