' Least squares with ARMA errors: coefficients, standard errors, the sum of
' squared innovations and the observation count of each term set match the
' independent fit of make_arma_reference.py (the MA cases with backcast
' presample innovations, the AR cases conditional on the first observations).
include ../../../lang/tests/programs/_fn_checks
include _arma_reference

subroutine checkcase(string %case, string %terms, scalar k)
  equation eqa.ls(c=1e-10) y {%terms}
  call within(%case + " ssr", eqa.@ssr, ref_{%case}_ssr, 1e-8)
  call within(%case + " obs", eqa.@regobs, ref_{%case}_n, 0)
  for !i = 1 to k
    call within(%case + " coef " + @str(!i), eqa.@coefs(!i), ref_{%case}_coef{!i}, 1e-5)
    call within(%case + " stderr " + @str(!i), eqa.@stderrs(!i), ref_{%case}_se{!i}, 1e-4)
  next
endsub

call checkcase("arma11", "c x ar(1) ma(1)", 4)
call checkcase("ar1", "c x ar(1)", 3)
call checkcase("ar12", "c x ar(1) ar(2)", 4)
call checkcase("ma2", "c x ma(1) ma(2)", 4)
call checkcase("seasonal", "c x ar(1) sar(4) ma(1) sma(4)", 6)

' The same AR model written as an explicit equation with its bracket.
c(1) = 0
c(2) = 0
c(3) = 0
equation eqx.ls(c=1e-10) y = c(1) + c(2)*x + [ar(1)=c(3)]
for !i = 1 to 3
  call within("explicit coef " + @str(!i), eqx.@coefs(!i), ref_ar1_coef{!i}, 1e-5)
  call within("explicit stderr " + @str(!i), eqx.@stderrs(!i), ref_ar1_se{!i}, 1e-4)
next
call within("explicit ssr", eqx.@ssr, ref_ar1_ssr, 1e-8)
