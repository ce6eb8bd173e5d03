' AR terms in a System's equations: the derivative view marks the equation
' and notes that its expressions leave out the AR part, and the gradients
' at the current values use the AR-transformed residuals and derivatives
' (u = (-1)^x, rho = 0.5: sums 0, -7.5 and 30 for C(1), C(2) and C(3)).
' An MA term, or an AR term without its coefficient, is refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 1 + 2 * x + (-1) ^ x
c = 0
c(1) = 1
c(2) = 2
c(3) = 0.5
system s1
s1.append y = c(1) + c(2) * x + [ar(1) = c(3)]
freeze(td) s1.derivs
if @len(td(9, 2)) <> @len(" Derivative of Equation*") or td(9, 2) <> " Derivative of Equation*" then
  call fail("the AR equation is not marked: " + td(9, 2))
endif
if @len(td(13, 1)) <> @len("*Note: derivative expressions do not account for AR components") or td(13, 1) <> "*Note: derivative expressions do not account for AR components" then
  call fail("no note on the AR terms: " + td(13, 1))
endif
freeze(tg) s1.grads
if tg(9, 1) <> "C(1)" or tg(11, 1) <> "C(3)" then
  call fail("the AR coefficient does not come after the others")
endif
call within("gradient of C(1)", @val(tg(9, 2)), 0, 1e-9)
call within("gradient of C(2)", @val(tg(10, 2)), -7.5, 1e-9)
call within("gradient of rho", @val(tg(11, 2)), 30, 1e-9)
system s2
s2.append y = c(1) + c(2) * x + [ma(1) = c(3)]
call fails("freeze(t2) s2.derivs", "MA, SMA and SAR terms are not allowed in Systems")
system s3
s3.append y = c(1) + c(2) * x + [ar(1)]
call fails("freeze(t3) s3.derivs", "AR terms need a coefficient")
