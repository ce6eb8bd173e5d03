' The JACOBIAN view of a System: the derivatives of the equations by their
' dependent variables as formulas, their values at a date given with the
' option V (the Jacobian varies with Y), and a date before the page starts.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 1 + 2 * x
series w = 4 - x
system s1
s1.append y = c(1) * w + c(2) * x
s1.append w = c(3) * y ^ 2 + x
c(1) = 0.5
c(2) = 2
c(3) = 0.1
freeze(jd) s1.jacobian
if jd(1, 2) <> "Y" or jd(1, 3) <> "W" or jd(2, 3) <> "-C(1)" or jd(3, 2) <> "-2 * C(3) * Y" then
  call fail("the Jacobian formulas read " + jd(2, 3) + " and " + jd(3, 2))
endif
freeze(jv) s1.jacobian(v) 1995
' At 1995 Y is 11: the derivative of the second equation by Y is -2.2.
call within("dW/dY at 1995", @val(jv(3, 2)), -2 * 0.1 * 11, 1e-6)
call within("dY/dW", @val(jv(2, 3)), -0.5, 1e-6)
call fails("freeze(jx) s1.jacobian(v) 1980", "Illegal sample specification")
