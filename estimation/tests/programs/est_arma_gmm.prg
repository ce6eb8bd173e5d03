' GMM with ARMA errors: two-step estimates with White weights match the
' independent fit of make_arma_tsls_reference.py (coefficients, standard
' errors, innovations' sum of squares, J-statistic), and so do the
' residuals; two-stage weights give the two-stage estimates. MA terms over
' a sample with a gap are refused and keep the earlier results.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference
include _arma_tsls_reference

equation eqg.gmm(c=1e-12) y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
for !i = 1 to 4
  call within("coef " + @str(!i), eqg.@coefs(!i), ref_gmm_coef{!i}, 1e-6)
  call within("stderr " + @str(!i), eqg.@stderrs(!i), ref_gmm_se{!i}, 1e-5)
next
call within("ssr", eqg.@ssr, ref_gmm_ssr, 1e-8)
call within("obs", eqg.@regobs, ref_gmm_n, 0)
call within("j", eqg.@jstat, ref_gmm_j, 1e-6)
eqg.makeresid rg
call within("residual ssr", @sumsq(rg), ref_gmm_ssr, 1e-8)

' The two-stage weighting minimises the two-stage objective.
equation eqt.gmm(c=1e-12, instwgt=tsls) y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
for !i = 1 to 4
  call within("tsls weights coef " + @str(!i), eqt.@coefs(!i), ref_ivma_coef{!i}, 1e-6)
next

smpl 1 60 80 150
call fails("equation eqg.gmm y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)", "MA estimation requires a continuous sample")
smpl @all
call within("eqg keeps its results", eqg.@coefs(4), ref_gmm_coef4, 1e-6)
