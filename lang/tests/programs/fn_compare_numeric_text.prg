' A string that reads as a number compares as a number with another such
' string or a number, and as a text with a string that is not a number.
%a = "2"
if %a = "X" then
  seterr "2 = X is true"
endif
if not (%a <> "X") then
  seterr "2 <> X is false"
endif
if "X" = %a then
  seterr "X = 2 is true"
endif
if %a <> "2.0" then
  seterr "2 and 2.0 differ as numbers"
endif
if %a <> 2 then
  seterr "the text 2 differs from the number 2"
endif
!r = (%a < "X")
if !r <> 1 then
  seterr "2 < X by the collation gives " + @str(!r)
endif
