' expect: HALF does not end before the file ends
' A subroutine without ENDSUB stops the program before it runs, naming the
' subroutine's first line.
seterr "a line ran although the program does not pre-scan"
subroutine half(scalar !x) ' stops here
  !x = !x / 2
