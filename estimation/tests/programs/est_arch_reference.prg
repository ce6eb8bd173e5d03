' ARCH equations by maximum likelihood: the log likelihood, coefficients and
' standard errors of each variance model and error distribution match the
' independent maximisation of make_arch_reference.py (backcast presample
' variance with weight 0.7, outer-product covariance).
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

subroutine checkcase(string %case, string %options)
  equation eqa.arch({%options},c=1e-10) y c x
  call within(%case + " logl", eqa.@logl, ref_{%case}_logl, 1e-9)
  call within(%case + " count", eqa.@ncoef, ref_{%case}_k, 0)
  for !i = 1 to ref_{%case}_k
    call within(%case + " coef " + @str(!i), eqa.@coefs(!i), ref_{%case}_coef{!i}, 1e-5)
    call within(%case + " stderr " + @str(!i), eqa.@stderrs(!i), ref_{%case}_se{!i}, 1e-4)
  next
endsub

call checkcase("garch", "1,1")
call checkcase("tdist", "1,1,tdist")
call checkcase("ged", "1,1,ged")
call checkcase("tarch", "1,1,thrsh=1")
call checkcase("egarch", "egarch")
call checkcase("parch", "parch")
call checkcase("igarch", "1,1,integrated")
call checkcase("vt", "1,1,vt")
