' Checks shared by the filter programs.

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %fc_message = @lasterrstr
  !fc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !fc_count <> 1 then
    seterr %statement + " should fail with " + %want
  endif
  if @instr(%fc_message, %want) = 0 then
    seterr %statement + " fails with [" + %fc_message + "], not with " + %want
  endif
endsub

' The filter runs without an error: its outputs are stored and its result
' graph is shown.
subroutine stores(string %statement)
  clearerrs
  setmaxerrs 2
  {%statement}
  %fc_message = @lasterrstr
  !fc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !fc_count <> 0 then
    seterr %statement + " fails with [" + %fc_message + "]"
  endif
endsub

subroutine near(string %what, scalar !got, scalar !want, scalar !tol)
  if @abs(!got - !want) > !tol or !got = na then
    seterr %what + " is " + @str(!got) + ", not " + @str(!want)
  endif
endsub

' The text appears in the history of the object's label.
subroutine inhistory(string %name, string %want)
  freeze(fc_label) {%name}.label
  !fc_found = 0
  for !fc_r = 1 to 40
    if @instr(fc_label(!fc_r, 2), %want) > 0 then
      !fc_found = 1
    endif
  next
  delete fc_label
  if !fc_found = 0 then
    seterr "the history of " + %name + " has no " + %want
  endif
endsub

subroutine sametext(string %what, string %got, string %want)
  ' An empty text compares as missing: the "#" keeps it comparable.
  if "#" + %got <> "#" + %want then
    seterr %what + " is [" + %got + "], not [" + %want + "]"
  endif
endsub
