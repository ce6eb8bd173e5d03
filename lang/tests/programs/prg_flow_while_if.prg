' WHILE loops and IF blocks: a WHILE whose test is false at once, nested
' IF/ELSE inside loops, IF on one line with and without ELSE and ENDIF,
' conditions that are NA (which take the ELSE part) and conditions on
' series observations and strings.
include _fn_checks
wfcreate u 5
series x = @trend

' Collatz steps from 27: 111 steps, the largest value 9232
!n = 27
!steps = 0
!top = !n
while !n <> 1
  if @mod(!n, 2) = 0 then
    !n = !n / 2
  else
    !n = 3 * !n + 1
    if !n > !top then
      !top = !n
    endif
  endif
  !steps = !steps + 1
wend
if !steps <> 111 or !top <> 9232 then
  call fail("Collatz from 27: " + @str(!steps) + " steps, top " + @str(!top))
endif

' a WHILE that is false at once runs nothing
!ran = 0
while 0
  !ran = 1
wend
if !ran then
  seterr "WHILE 0 ran its body"
endif

' IF on one line
%r = ""
if 1 then %r = %r + "a" endif
if 0 then %r = %r + "b" else %r = %r + "c" endif
if 2 > 1 then %r = %r + "d" else %r = %r + "e" endif
if %r <> "acd" then
  call fail("IF on one line gives " + %r)
endif
' IF ... THEN with its statement on the same line and ENDIF on a later one
if 1 then %r = "first"
  %r = %r + " second"
endif
if %r <> "first second" then
  call fail("an open IF on one line gives " + %r)
endif

' NA conditions take the ELSE part, as does 0; any other number is true
scalar missing = na
%r = ""
for %cond missing 0 -0.5 x(3)
  if {%cond} then
    %r = %r + "T"
  else
    %r = %r + "F"
  endif
next
if %r <> "FFTT" then
  call fail("conditions NA, 0, -0.5, x(3) give " + %r)
endif

' nested blocks: grades of the observations of x
%r = ""
for !i = 1 to 5
  if x(!i) >= 2 then
    if x(!i) >= 4 then
      %r = %r + "H"
    else
      %r = %r + "M"
    endif
  else
    if x(!i) = 0 then
      %r = %r + "Z"
    else
      %r = %r + "L"
    endif
  endif
next
if %r <> "ZLMMH" then
  call fail("nested IF blocks give " + %r)
endif

' string conditions
%name = "Tamrix"
if %name = "Tamrix" and @len(%name) = 6 then
  %r = "equal"
else
  %r = "unequal"
endif
if %r <> "equal" then
  seterr "a string condition failed"
endif
