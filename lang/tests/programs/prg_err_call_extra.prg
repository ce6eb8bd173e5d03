' expect: Too many arguments
' A CALL with more arguments than the subroutine has parameters stops the
' program at the CALL.
subroutine twice(scalar !x)
  !x = 2 * !x
endsub
!v = 1
call twice(!v, 3) ' stops here
