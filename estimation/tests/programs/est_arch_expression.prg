' An ARCH equation whose mean is written as an explicit equation estimates
' the same model as the list: the script's GARCH(1,1) estimates, with the
' variance coefficients after the highest coefficient the mean reads.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

c = 0
equation eqe.arch(1,1,c=1e-10) y = c(1) + c(2)*x
call within("logl", eqe.@logl, ref_garch_logl, 1e-9)
for !i = 1 to 5
  call within("coef " + @str(!i), eqe.@coefs(!i), ref_garch_coef{!i}, 1e-5)
  call within("stderr " + @str(!i), eqe.@stderrs(!i), ref_garch_se{!i}, 1e-4)
  call within("c(" + @str(!i) + ")", c(!i), ref_garch_coef{!i}, 1e-5)
next

' A mean equation reading C(2) and C(4) puts the variance block at C(5).
equation eqf.arch(1,1,c=1e-10) y = c(2) + c(4)*x
call within("C(5) holds omega", c(5), ref_garch_coef3, 1e-5)
call within("C(7) holds beta", c(7), ref_garch_coef5, 1e-5)
