' Two-stage least squares with AR errors: coefficients, standard errors, the
' sum of squared innovations, the observation count and Sargan's statistic
' match the independent fit of make_arma_tsls_reference.py, and so do its
' residuals; MA terms are
' refused and keep the earlier results.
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

call fails("equation eqi.tsls y c x ma(1) @ c x x(-1) y(-2)", "Not yet implemented in this version")
call within("eqi keeps its results", eqi.@coefs(3), ref_iv_coef3, 1e-6)
