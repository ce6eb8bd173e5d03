' A System saves in a workfile and reopens with its specification: the
' derivative view of the reopened System shows the same equations.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 1 + 2 * x
series w = 4 - x
system s1
s1.append y = c(1) + c(2) * x
s1.append w = c(3) * x ^ c(4)
freeze(before) s1.derivs
wfsave syssaved
wfclose
wfopen syssaved
if not @isobject("s1") then
  call fail("the System is not in the reopened workfile")
endif
freeze(after) s1.derivs
for !r = 1 to 20
  if before(!r, 1) <> after(!r, 1) or before(!r, 2) <> after(!r, 2) then
    call fail("row " + @str(!r) + " differs after reopening: " + after(!r, 1) + " " + after(!r, 2))
  endif
next
if @len(after(6, 1)) <> @len("Equation 1: RESID = Y - (C(1) + C(2) * X)") or after(6, 1) <> "Equation 1: RESID = Y - (C(1) + C(2) * X)" then
  call fail("the first equation reads " + after(6, 1))
endif
if after(16, 1) <> "C(4)" or after(16, 2) <> "-c(3)*x^c(4)*log(x)" then
  call fail("the derivative by C(4) reads " + after(16, 2))
endif
