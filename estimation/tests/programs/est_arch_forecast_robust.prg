' The variance forecast of a GARCH(1,1) equation is the script's recursion
' (one step from the last residual and variance, then omega + (alpha +
' beta) h), and option H gives the Bollerslev-Wooldridge standard errors of
' the script's sandwich; with t errors H keeps the outer-product ones.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

equation eqg.arch(1,1,c=1e-10) y c x
smpl 281 285
eqg.forecast yf yse hv
for !i = 1 to 5
  call within("variance forecast " + @str(!i), hv(280 + !i), ref_garch_forecast{!i}, 1e-6)
next
' The forecast standard error is the square root of the variance forecast.
call within("forecast s.e.", yse(283), @sqrt(ref_garch_forecast3), 1e-3)
smpl @all

equation eqh.arch(1,1,h,c=1e-10) y c x
for !i = 1 to 5
  call within("coef " + @str(!i), eqh.@coefs(!i), ref_garch_coef{!i}, 1e-5)
  call within("robust stderr " + @str(!i), eqh.@stderrs(!i), ref_garch_robust_se{!i}, 1e-4)
next

equation eqt.arch(1,1,tdist,h,c=1e-10) y c x
for !i = 1 to 6
  call within("t stderr with h " + @str(!i), eqt.@stderrs(!i), ref_tdist_se{!i}, 1e-4)
next
