' Subroutines call themselves: factorials by recursion, the Ackermann
' function A(2, 3) = 9, and RETURN from inside loops, which ends the call
' and leaves the caller's own loop running.
include _fn_checks
wfcreate u 2

subroutine fact(scalar !n, scalar result)
  if !n <= 1 then
    result = 1
    return
  endif
  call fact(!n - 1, result)
  result = result * !n
endsub
for !m = 1 to 10
  scalar f = 0
  call fact(!m, f)
  if f <> @fact(!m) then
    call fail("fact(" + @str(!m) + ") by recursion gives " + @str(f))
  endif
next

' each call's ! parameters are its own
subroutine ackermann(scalar !m, scalar !n, scalar out)
  if !m = 0 then
    out = !n + 1
  else
    if !n = 0 then
      call ackermann(!m - 1, 1, out)
    else
      call ackermann(!m, !n - 1, out)
      call ackermann(!m - 1, out, out)
    endif
  endif
endsub
scalar a = 0
call ackermann(2, 3, a)
if a <> 9 then
  call fail("A(2, 3) gives " + @str(a))
endif

' RETURN from two loops deep
subroutine firstover(scalar !limit, scalar found)
  for !i = 1 to 10
    for !j = 1 to 10
      if !i * !j > !limit then
        found = 100 * !i + !j
        return
      endif
    next
  next
  found = -1
endsub
scalar fo = 0
%seen = ""
for !r = 1 to 3
  call firstover(!r * 20, fo)
  %seen = %seen + @str(fo) + " "
next
if %seen <> "307 509 709 " or !r <> 4 then
  call fail("RETURN from inside loops gives [" + %seen + "] with !r " + @str(!r))
endif
