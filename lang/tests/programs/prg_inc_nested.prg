' INCLUDE: a program included by a relative path includes another by "./"
' from its own folder; a quoted path may hold a blank; the lines of the
' included programs run where INCLUDE stands, and their subroutines can call
' one another and be called from here.
!fromlib = 0
include prg_inc/_lib
include "prg_inc/with blank/_spaced.prg"
if !fromlib <> 1 or !frominner <> 2 or %spaced <> "spaced" then
  seterr "the lines of the included programs did not run"
endif
!k = 5
call triple(!k)
if !k <> 15 then
  seterr "the included subroutines give the wrong value"
endif
