' Included by main.prg: a line that runs where the INCLUDE stood and a subroutine
!libvalue = 10
subroutine fromlib(scalar !x)
  !libvalue = !libvalue + !x
endsub
