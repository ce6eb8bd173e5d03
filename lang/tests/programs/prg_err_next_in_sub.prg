' expect: Next found outside of loop or IF statement inside LOOPING
' An ENDSUB ends what may match: the NEXT of this subroutine cannot close
' the FOR of the main program, and the message names the subroutine.
for !i = 1 to 2
  call looping
subroutine looping
  !x = 1
  next ' stops here
endsub
