' The equation's procedures: MAKERESID (G and S give ordinary residuals
' for least squares), UPDATECOEF, MAKEREG (the constant and expressions
' left out), re-estimation by LS with "@ " keeping the text after it as
' the instrument list; then the mistakes most likely.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq1.ls y c x1 x2
eq1.makeresid r1
series e = y - (ref_coef1 + ref_coef2 * x1 + ref_coef3 * x2)
call within("MAKERESID against R's residuals", @max(@abs(r1 - e)), 0, 1e-9)
eq1.makeresid(g) r2
eq1.makeresid(s) r3
call within("MAKERESID(G) is ordinary", @max(@abs(r2 - r1)), 0, 0)
call within("MAKERESID(S) is ordinary", @max(@abs(r3 - r1)), 0, 0)

c = 0
eq1.updatecoef
call within("c(3) after UPDATECOEF", c(3), ref_coef3, 1e-10)

series lx = log(x1)
equation eq3.ls y c x1 log(x2 + 10) lx
eq3.makereg g1
call within("MAKEREG members", g1.@count, 3, 0)
call textscalar("g1.@members", "Y X1 LX ")

eq1.ls y c x1 @ x2 x1
call textscalar("eq1.@spec", "Y C X1")
call textscalar("eq1.@instlist", "X2 X1")
call within("eq1.@ncoef", eq1.@ncoef, 2, 0)

equation eq0
call fails("eq0.makeresid r4", "Equation estimates are not valid")
call fails("eq0.makereg g0", "Equation estimates are not valid")
call fails("eq1.garch", "Not available with this estimation method")
scalar sc = 1
call fails("eq1.makeresid sc", "already exists")
