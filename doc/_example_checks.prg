' The checks that follow the reference's examples (doc/make_reference.py
' writes them after each example's `check:`). Each stops the program,
' naming what it found, when the example did not make what its page says.

' An object of the name and type (its `@type`, in either case) on the
' active page.
subroutine made(string %name, string %type)
  if not @isobject(%name) then
    call stop("the example made no " + %name)
  endif
  %ex_type = {%name}.@type
  if @upper(%ex_type) <> @upper(%type) then
    call stop(%name + " is a " + %ex_type + ", not a " + %type)
  endif
endsub

' No object of the name on the active page.
subroutine gone(string %name)
  if @isobject(%name) then
    call stop("the example left " + %name)
  endif
endsub

' The number an expression gives, within a relative tolerance (an absolute
' one when the number wanted is 0); NA wanted is NA given.
subroutine near(string %e, scalar want, scalar tol)
  !ex_got = {%e}
  if @isna(want) then
    if not @isna(!ex_got) then
      call stop(%e + " is " + @str(!ex_got, "g17") + ", not NA")
    endif
  else
    !ex_scale = @abs(want)
    if !ex_scale = 0 then
      !ex_scale = 1
    endif
    if @isna(!ex_got) then
      call stop(%e + " is NA, not " + @str(want, "g17"))
    endif
    if @abs(!ex_got - want) > tol * !ex_scale then
      call stop(%e + " is " + @str(!ex_got, "g17") + ", not " + @str(want, "g17"))
    endif
  endif
endsub

' The text an expression gives.
subroutine same(string %e, string %want)
  %ex_got = {%e}
  if @len(%ex_got) <> @len(%want) or %ex_got <> %want then
    call stop(%e + " is """ + %ex_got + """, not """ + %want + """")
  endif
endsub

' A file the example wrote, in the folder it ran in.
subroutine wrote(string %file)
  if not @fileexist(%file) then
    call stop("the example wrote no file " + %file)
  endif
endsub

subroutine stop(string %message)
  seterr %message
endsub
