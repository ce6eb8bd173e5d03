' expect: More arguments required
' A CALL with fewer arguments than the subroutine has parameters stops the
' program at the CALL.
wfcreate u 3
subroutine scale(series y, scalar !by)
  y = y * !by
endsub
series x = 1
call scale(x, 2)
call scale(x) ' stops here
