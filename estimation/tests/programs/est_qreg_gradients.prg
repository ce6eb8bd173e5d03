' The gradients view of a quantile regression: at the estimates the left
' gradient is at most 0 and the right at least 0 for every coefficient (the
' optimality condition); away from them, with every residual positive, both
' are -tau times the regressor's sum.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _qreg_reference

equation e.qreg(quant=0.25) y c x1 x2
freeze(t1) e.grads
call celltext(t1, 1, 1, "Gradients of the objective function at estimated parameters")
call celltext(t1, 3, 1, "Method: Quantile Regression")
call celltext(t1, 5, 2, "Left Gradient")
for !j = 1 to 3
  if @val(t1(6 + !j, 2)) > 1e-9 or @val(t1(6 + !j, 3)) < -1e-9 then
    call fail("coefficient " + @str(!j) + " is not at an optimum: " + t1(6 + !j, 2) + ", " + t1(6 + !j, 3))
  endif
next
c(1) = 0
c(2) = 0
c(3) = 0
freeze(t2) e.grads
call cellnear(t2, 7, 2, -0.25 * 30, 1e-9)
call cellnear(t2, 7, 3, -0.25 * 30, 1e-9)
call cellnear(t2, 8, 2, -0.25 * @sum(x1), 1e-4)
call cellnear(t2, 9, 3, -0.25 * @sum(x2), 1e-4)
