' expect: Include of prg_inc/_nosuch failed
' An INCLUDE of a program that does not exist stops the program before it
' runs, naming the INCLUDE's line.
seterr "a line ran although the program does not pre-scan"
include prg_inc/_lib
include prg_inc/_nosuch ' stops here
