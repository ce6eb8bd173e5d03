' Checks of equations that go through a workfile file: KEEPEQ stores what
' an equation shows (its coefficients, covariance, scalar members, command
' and output table) in objects of the page beside it, and SAMEEQ, after the
' file was read back, compares the equation with what was kept.

subroutine keepeq(string %e, string %members)
  vector {%e}_b = {%e}.@coefs
  sym {%e}_v = {%e}.@coefcov
  !n = @wcount(%members)
  vector(!n) {%e}_m
  for !i = 1 to !n
    %m = @word(%members, !i)
    {%e}_m(!i) = {%e}.{%m}
  next
  string {%e}_c = {%e}.@command
  freeze({%e}_t) {%e}.output
endsub

subroutine sameeq(string %e, string %members)
  vector eqs_b = {%e}.@coefs
  sym eqs_v = {%e}.@coefcov
  if @rows(eqs_b) <> @rows({%e}_b) then
    seterr %e + " has " + @str(@rows(eqs_b)) + " coefficients after the file"
  endif
  if @max(@abs(eqs_b - {%e}_b)) <> 0 or @max(@abs(eqs_v - {%e}_v)) <> 0 then
    seterr %e + ": coefficients or covariance changed by the file"
  endif
  for !i = 1 to @wcount(%members)
    %m = @word(%members, !i)
    if {%e}.{%m} <> {%e}_m(!i) then
      seterr %e + "." + %m + " is " + @str({%e}.{%m}) + " after the file, not " + @str({%e}_m(!i))
    endif
  next
  if {%e}.@command <> {%e}_c then
    seterr %e + ".@command is [" + {%e}.@command + "] after the file"
  endif
  freeze(eqs_t) {%e}.output
  ' Past the table's last line and column the cells are empty in both.
  for !r = 1 to 40
    for !c = 1 to 7
      if eqs_t(!r, !c) <> {%e}_t(!r, !c) then
        seterr %e + " output (" + @str(!r) + ", " + @str(!c) + ") shows [" + eqs_t(!r, !c) + "], not [" + {%e}_t(!r, !c) + "]"
      endif
    next
  next
  delete eqs_b eqs_v eqs_t
endsub
