' An explicit equation linear in its coefficients estimates by least
' squares as the list form does: NLS is stored as LS, the coefficients are
' those the equation names, and a term without a coefficient is an offset.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq1.ls y c x1 x2
equation eq2.nls y = c(1) + c(2) * x1 + c(3) * x2
for !i = 1 to 3
  call within("eq2.@coefs(" + @str(!i) + ")", eq2.@coefs(!i), ref_coef{!i}, 1e-10)
  call within("eq2.@stderrs(" + @str(!i) + ")", eq2.@stderrs(!i), ref_se{!i}, 1e-10)
next
call within("eq2.@r2", eq2.@r2, ref_stat0, 1e-10)
call within("eq2.@f", eq2.@f, ref_stat10, 1e-10)
if @len(eq2.@command) <> @len("LS Y = C(1) + C(2) * X1 + C(3) * X2") or eq2.@command <> "LS Y = C(1) + C(2) * X1 + C(3) * X2" then
  call fail("eq2.@command gives " + eq2.@command)
endif

' With the slope of x2 fixed at 1, the offset moves to the dependent side:
' the same as regressing y - x2 on a constant and x1.
series yx = y - x2
equation eq3.ls yx c x1
equation eq4.ls y = c(1) + c(2) * x1 + x2
call within("offset slope", eq4.@coefs(2), eq3.@coefs(2), 1e-10)
call within("offset ssr", eq4.@ssr, eq3.@ssr, 1e-10)
' Coefficients are numbered as the equation names them, in order of use.
equation eq8.ls y c x1
equation eq5.ls y = c(3) * x1 + c(1)
call within("eq5.@coefs(1)", eq5.@coefs(1), eq8.@coefs(2), 1e-10)
call within("c(3) after eq5", c(3), eq8.@coefs(2), 1e-10)
call within("c(1) after eq5", c(1), eq8.@coefs(1), 1e-10)

call fails("equation eq7.ls y = x1 + x2", "No coefficients specified")
