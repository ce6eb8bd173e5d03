' The equation's own views: the coefficient covariance table against R's
' standard errors, the residual table, the representations text with the substituted
' coefficients (written to spec.txt, compared with est_views.expected/),
' the residual graph, and views that other parts of the program build, refused for now.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _ls_small

equation eq1.ls y c x1 x2
freeze(cv) eq1.cov
call celltext(cv, 1, 2, "C")
call celltext(cv, 4, 1, "X2")
for !i = 1 to 3
  call cellnear(cv, 1 + !i, 1 + !i, ref_se{!i} ^ 2, 5e-6)
next

' The residual table: actual, fitted and residual against R's fit.
freeze(rt) eq1.table
call celltext(rt, 1, 1, "obs")
call celltext(rt, 1, 4, "Residual")
call cellnear(rt, 2, 2, y(1), 5e-5)
!e1 = y(1) - (ref_coef1 + ref_coef2 * x1(1) + ref_coef3 * x2(1))
call cellnear(rt, 2, 4, !e1, 5e-5)
call cellnear(rt, 2, 3, y(1) - !e1, 5e-4)
freeze(rt2) eq1.resid(t)
call cellnear(rt2, 26, 4, y(25) - (ref_coef1 + ref_coef2 * x1(25) + ref_coef3 * x2(25)), 5e-5)

equation eq2.ls y = c(1) - c(2) * x1 + c(3) * x2
freeze(sp) eq2.spec
sp.save spec.txt

equation eq0
freeze(sp0) eq0.spec
call fails("freeze(cv0) eq0.cov", "Equation estimates are not valid")
call fails("freeze(rt0) eq0.table", "Equation estimates are not valid")
freeze(g) eq1.resid
if @len(g.@type) <> @len("GRAPH") or g.@type <> "GRAPH" then
  call fail("the residual view froze into a " + g.@type)
endif
call fails("freeze(g) eq1.garch", "Not available with this estimation method")
