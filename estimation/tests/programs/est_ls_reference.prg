' EQUATION EQ1.LS and LS estimate by least squares: the coefficients, their
' standard errors and every statistic member of the equation match R's lm
' on the fixture (make_ls_reference.R), and LS writes its estimates into C.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq1.ls y c x1 x2
for !i = 1 to 3
  call within("eq1.@coefs(" + @str(!i) + ")", eq1.@coefs(!i), ref_coef{!i}, 1e-10)
  call within("eq1.@stderrs(" + @str(!i) + ")", eq1.@stderrs(!i), ref_se{!i}, 1e-10)
  call within("eq1.@tstats(" + @str(!i) + ")", eq1.@tstats(!i), ref_coef{!i} / ref_se{!i}, 1e-10)
next
call within("eq1.@r2", eq1.@r2, ref_stat0, 1e-10)
call within("eq1.@meandep", eq1.@meandep, ref_stat1, 1e-10)
call within("eq1.@rbar2", eq1.@rbar2, ref_stat2, 1e-10)
call within("eq1.@sddep", eq1.@sddep, ref_stat3, 1e-10)
call within("eq1.@se", eq1.@se, ref_stat4, 1e-10)
call within("eq1.@aic", eq1.@aic, ref_stat5, 1e-10)
call within("eq1.@ssr", eq1.@ssr, ref_stat6, 1e-10)
call within("eq1.@sc", eq1.@sc, ref_stat7, 1e-10)
call within("eq1.@logl", eq1.@logl, ref_stat8, 1e-10)
call within("eq1.@hq", eq1.@hq, ref_stat9, 1e-10)
call within("eq1.@f", eq1.@f, ref_stat10, 1e-10)
call within("eq1.@dw", eq1.@dw, ref_stat11, 1e-10)
call within("eq1.@fprob", eq1.@fprob, ref_stat12, 1e-8)
call within("eq1.@ncoef", eq1.@ncoef, 3, 0)
call within("eq1.@regobs", eq1.@regobs, 25, 0)

' The untitled LS leaves its estimates in the coefficient vector; NLS is LS.
c = 0
ls y c x1 x2
call within("c(2) after LS", c(2), ref_coef2, 1e-10)
c = 0
nls y c x1 x2
call within("c(3) after NLS", c(3), ref_coef3, 1e-10)

' LS over a smaller sample counts only its observations.
smpl 1 20
equation eq2.ls y c x1
call within("eq2.@regobs", eq2.@regobs, 20, 0)
