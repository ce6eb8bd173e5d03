' Weighted least squares with ARMA errors: the estimates minimise the
' weighted squares of the innovations; coefficients, standard errors, the
' weighted sum of squares and the observation count match the independent
' fit of make_arma_weighted_reference.py, and the residuals are the
' unweighted innovations; weighted two-stage least squares with AR errors
' too, with its J-statistic.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference
include _arma_weighted_reference

series w = 1 + @trend / 150
equation eqw.ls(w=w, wtype=ivar, wscale=none, c=1e-12) y c x ar(1) ma(1)
for !i = 1 to 4
  call within("coef " + @str(!i), eqw.@coefs(!i), ref_w_coef{!i}, 1e-6)
  call within("stderr " + @str(!i), eqw.@stderrs(!i), ref_w_se{!i}, 1e-5)
next
call within("ssr", eqw.@ssr, ref_w_ssr, 1e-8)
call within("obs", eqw.@regobs, ref_w_n, 0)
eqw.makeresid rw
series wr2 = w * rw ^ 2
call within("weighted residual squares", @sum(wr2), ref_w_ssr, 1e-8)

' Equal weights give the unweighted estimates.
series one = 1
equation eqo.ls(w=one, wtype=ivar, wscale=none, c=1e-12) y c x ar(1) ma(1)
for !i = 1 to 4
  call within("equal weights coef " + @str(!i), eqo.@coefs(!i), ref_arma11_coef{!i}, 1e-6)
next

equation eqwi.tsls(w=w, wtype=ivar, wscale=none, c=1e-12) y c x ar(1) @ c x x(-1) y(-2)
for !i = 1 to 3
  call within("tsls coef " + @str(!i), eqwi.@coefs(!i), ref_wiv_coef{!i}, 1e-6)
  call within("tsls stderr " + @str(!i), eqwi.@stderrs(!i), ref_wiv_se{!i}, 1e-5)
next
call within("tsls ssr", eqwi.@ssr, ref_wiv_ssr, 1e-8)
call within("tsls obs", eqwi.@regobs, ref_wiv_n, 0)
call within("tsls j", eqwi.@jstat, ref_wiv_j, 1e-6)
' GMM with two-stage weights gives the weighted two-stage estimates; LIML
' with instruments that just identify the model reaches a zero variance
' ratio, K = 1.
equation eqwg.gmm(w=w, wtype=ivar, wscale=none, instwgt=tsls, c=1e-12) y c x ar(1) @ c x x(-1) y(-2)
for !i = 1 to 3
  call within("gmm coef " + @str(!i), eqwg.@coefs(!i), ref_wiv_coef{!i}, 1e-6)
next
equation eqwl.liml(w=w, wtype=ivar, wscale=none, c=1e-12) y c x ar(1) @ c x x(-1)
call within("liml k", eqwl.@limlk, 1, 1e-8)
