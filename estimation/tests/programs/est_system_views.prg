' SYSTEM S1 declares a System; its text takes lines through APPEND, the
' GRADS and DERIVS views freeze into tables.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 1 + 2 * x
series w = 4 - x
system s1
if not @isobject("s1") then
  call fail("SYSTEM S1 makes no system")
endif
s1.append y = c(1) + c(2) * x
s1.append w = c(3) + c(4) * x
freeze(td) s1.derivs
freeze(tg) s1.grads
if not @isobject("td") or not @isobject("tg") then
  call fail("the derivative views make no tables")
endif
