' expect: Nested subroutine
' A subroutine cannot be defined inside another.
subroutine outer
  !a = 1
  subroutine inner ' stops here
  endsub
endsub
