' Two-stage least squares with AR and with ARMA errors: coefficients,
' standard errors, the sum of squared innovations, the observation count and
' Sargan's statistic match the independent fits of
' make_arma_tsls_reference.py, and so do the residuals; MA terms over a
' sample with a gap are refused and keep the earlier results.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference
include _arma_tsls_reference

equation eqi.tsls(c=1e-12) y c x ar(1) @ c x x(-1) y(-2)
for !i = 1 to 3
  call within("coef " + @str(!i), eqi.@coefs(!i), ref_iv_coef{!i}, 1e-6)
  call within("stderr " + @str(!i), eqi.@stderrs(!i), ref_iv_se{!i}, 1e-5)
next
call within("ssr", eqi.@ssr, ref_iv_ssr, 1e-9)
call within("obs", eqi.@regobs, ref_iv_n, 0)
call within("j", eqi.@jstat, ref_iv_j, 1e-6)

' Its residuals are the innovations over the estimation sample.
eqi.makeresid ri
call within("residual ssr", @sumsq(ri), ref_iv_ssr, 1e-9)
call within("residual count", @obs(ri), ref_iv_n, 0)

' Its forecast continues the AR disturbance as least squares does.
smpl 141 150
eqi.forecast fi
!u = y(140) - eqi.@coefs(1) - eqi.@coefs(2) * x(140)
!u = eqi.@coefs(3) * !u
call within("forecast", fi(141), eqi.@coefs(1) + eqi.@coefs(2) * x(141) + !u, 1e-10)
smpl @all

' MA terms: the projected innovations with their backcast presample.
equation eqm.tsls(c=1e-12) y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
for !i = 1 to 4
  call within("arma coef " + @str(!i), eqm.@coefs(!i), ref_ivma_coef{!i}, 1e-6)
  call within("arma stderr " + @str(!i), eqm.@stderrs(!i), ref_ivma_se{!i}, 1e-5)
next
call within("arma ssr", eqm.@ssr, ref_ivma_ssr, 1e-8)
call within("arma obs", eqm.@regobs, ref_ivma_n, 0)
call within("arma j", eqm.@jstat, ref_ivma_j, 1e-6)
eqm.makeresid rm
call within("arma residual ssr", @sumsq(rm), ref_ivma_ssr, 1e-8)

smpl 1 60 80 150
call fails("equation eqm.tsls y c x ma(1) @ c x x(-1) y(-2)", "MA estimation requires a continuous sample")
smpl @all
call within("eqm keeps its results", eqm.@coefs(4), ref_ivma_coef4, 1e-6)
