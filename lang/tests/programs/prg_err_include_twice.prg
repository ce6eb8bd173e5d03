' expect: included more than once
' A program included a second time stops the program before it runs.
seterr "a line ran although the program does not pre-scan"
include prg_inc/_lib
include "prg_inc/with blank/_spaced"
include prg_inc/_lib ' stops here
