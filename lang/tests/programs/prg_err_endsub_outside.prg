' expect: ENDSUB outside of subroutine
' An ENDSUB with no SUBROUTINE before it stops the program.
!a = 1
endsub ' stops here
