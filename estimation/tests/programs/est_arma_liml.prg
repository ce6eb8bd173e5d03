' LIML with ARMA errors: the minimum of the innovations' variance ratio over
' every coefficient; coefficients, standard errors, the sum of squared
' innovations and K match the independent fit of
' make_arma_tsls_reference.py. A fixed K-class value with ARMA terms is
' refused and keeps the earlier results.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference
include _arma_tsls_reference

equation eql.liml(c=1e-12) y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
for !i = 1 to 4
  call within("coef " + @str(!i), eql.@coefs(!i), ref_liml_coef{!i}, 1e-6)
  call within("stderr " + @str(!i), eql.@stderrs(!i), ref_liml_se{!i}, 1e-5)
next
call within("ssr", eql.@ssr, ref_liml_ssr, 1e-8)
call within("obs", eql.@regobs, ref_liml_n, 0)
call within("k", eql.@limlk, ref_liml_kappa, 1e-9)

call fails("equation eql.liml(kclass=0.5) y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)", "K-class with ARMA terms")
call within("eql keeps its results", eql.@coefs(4), ref_liml_coef4, 1e-6)
