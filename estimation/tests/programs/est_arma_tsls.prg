' Two-stage least squares with AR and with ARMA errors: coefficients,
' standard errors, the sum of squared innovations, the observation count and
' Sargan's statistic match the independent fits of
' make_arma_tsls_reference.py, and so do the residuals; the explicit form
' with an AR bracket gives the list's estimates (GMM too); MA terms in an
' explicit form or over a sample with a gap are refused and keep the
' earlier results.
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

' The explicit form estimates the same model.
coef(3) cx = 0
equation eqx.tsls(c=1e-12) y = cx(1) + cx(2)*x + [ar(1)=cx(3)] @ c x x(-1) y(-2)
for !i = 1 to 3
  call within("explicit coef " + @str(!i), eqx.@coefs(!i), ref_iv_coef{!i}, 1e-6)
  call within("explicit stderr " + @str(!i), eqx.@stderrs(!i), ref_iv_se{!i}, 1e-5)
next
call within("explicit obs", eqx.@regobs, ref_iv_n, 0)
call within("explicit j", eqx.@jstat, ref_iv_j, 1e-6)
' GMM of the explicit form is GMM of the list.
equation eqgl.gmm(c=1e-12) y c x ar(1) @ c x x(-1) y(-2)
cx = 0
equation eqgx.gmm(c=1e-12) y = cx(1) + cx(2)*x + [ar(1)=cx(3)] @ c x x(-1) y(-2)
for !i = 1 to 3
  call within("explicit gmm coef " + @str(!i), eqgx.@coefs(!i), eqgl.@coefs(!i), 1e-7)
  call within("explicit gmm stderr " + @str(!i), eqgx.@stderrs(!i), eqgl.@stderrs(!i), 1e-6)
next
call fails("equation eqx.tsls y = cx(1) + cx(2)*x + [ma(1)=cx(3)] @ c x x(-1) y(-2)", "MA and SMA terms are only allowed in equations specified by a list of regressors")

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
