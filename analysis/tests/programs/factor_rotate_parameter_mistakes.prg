' A rotation parameter list with an "@" standing alone is refused with the
' list's message (the list was once read for ever at the "@"); the list
' without it rotates.
include ../../../lang/tests/programs/_fn_checks
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
call fails("f.rotate(method=promax, param=""3 @"")", "'@' is not a number")
call fails("f.rotate(method=promax, param=""3 @ 2"")", "'@' is not a number")
f.rotate(method=promax, param="3")
freeze(tb) f.rotateout
if @instr(tb(1, 1), "Promax") = 0 then
  seterr "the promax rotation without the stray @ runs: " + tb(1, 1)
endif
