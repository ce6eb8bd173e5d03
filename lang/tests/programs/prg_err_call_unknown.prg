' expect: SQUARE is not a defined subroutine
' A CALL of a subroutine that is not defined stops the program at the CALL;
' subroutine names are compared without case.
subroutine sqaure(scalar !x)
  !x = !x * !x
endsub
!v = 3
call Sqaure(!v)
call square(!v) ' stops here
