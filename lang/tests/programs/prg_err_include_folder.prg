' expect: Include of prg_inc/_folder failed
' INCLUDE of a folder whose name ends in ".prg" stops the program before it
' runs, as for a program that does not exist.
seterr "a line ran although the program does not pre-scan"
include prg_inc/_folder ' stops here
