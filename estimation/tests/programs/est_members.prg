' The @-members of an equation against R's lm on the least-squares fixture
' (make_ls_reference.R): the coefficient covariance (@COEFCOV and
' @COEFCOVA), the degrees of freedom,
' a coefficient by its name, the texts, the substituted form with its sign
' pairs simplified; then the errors of members an equation cannot give.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq1.ls y c x1 x2
sym cv = eq1.@coefcov
for !i = 1 to 3
  call within("eq1.@coefcov(" + @str(!i) + "," + @str(!i) + ")", cv(!i, !i), ref_se{!i} ^ 2, 1e-9)
next
' @COEFCOVA is the same matrix, on the equation and without its name.
sym cva = eq1.@coefcova
sym cvb = @coefcova
for !i = 1 to 3
  call within("eq1.@coefcova(" + @str(!i) + ",1)", cva(!i, 1), cv(!i, 1), 0)
  call within("@coefcova(3," + @str(!i) + ")", cvb(3, !i), cv(3, !i), 0)
  call within("eq1.@coefcova(" + @str(!i) + "," + @str(!i) + ")", cva(!i, !i), ref_se{!i} ^ 2, 1e-9)
next
vector se = eq1.@stderrs
call within("eq1.@stderrs(3)", se(3), ref_se3, 1e-10)
call within("eq1.@df", eq1.@df, 22, 0)
call within("eq1.c(2)", eq1.c(2), ref_coef2, 1e-10)
call textscalar("eq1.@spec", "Y C X1 X2")
call textscalar("eq1.@method", "LS")
call textscalar("eq1.@command", "LS Y C X1 X2")
call textscalar("eq1.@varlist", "Y C X1 X2")
call textscalar("eq1.@instlist", "")
call textscalar("eq1.@armaspec", "")
' the members without an object name read the default equation
vector b = @coefs
call within("@coefs(3)", b(3), ref_coef3, 1e-10)
call within("@r2", @r2, ref_stat0, 1e-10)
call within("@stderrs(2)", @stderrs(2), ref_se2, 1e-10)

' Minus C(2) with C(2) negative reads plus.
equation eq2.ls y = c(1) - c(2) * x1 + c(3) * x2
%sub = eq2.@subst
if @instr(%sub, "- -") > 0 or @instr(%sub, "+ 0.772312") = 0 or @instr(%sub, "- 1.449687") = 0 then
  call fail("eq2.@subst gives [" + %sub + "]")
endif
call within("eq2.c(2)", eq2.c(2), -ref_coef2, 1e-9)

' The mistakes most likely: results of an equation never estimated, a
' coefficient the equation does not have, the instrument weights of LS.
equation eq0
call fails("scalar r = eq0.@r2", "Equation estimates are invalid or nonexistent")
call fails("vector b = eq0.@coefs", "Equation estimates are invalid or nonexistent")
call fails("scalar b9 = eq1.c(9)", "is not a member or procedure of")
call fails("sym w = eq1.@instwgt", "Not available with this estimation method")
