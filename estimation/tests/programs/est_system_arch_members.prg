' The variance coefficient matrices of an ARCH System as data members: a
' rank-one ARCH matrix a a' from its two parameters, the indefinite GARCH
' and constant matrices from theirs, and the covariance of the variance
' parameters from the coefficient covariance; a member the model lacks and
' any ARCH member of a System estimated otherwise are refused.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1,rank1) garch(1,indef)
matrix a = s2.@archcoef
call within("A(1,1)", a(1, 1), c(6)^2, 1e-12)
call within("A(2,1)", a(2, 1), c(6)*c(7), 1e-12)
call within("A(1,2)", a(1, 2), c(6)*c(7), 1e-12)
call within("A(2,2)", a(2, 2), c(7)^2, 1e-12)
matrix g = s2.@garchcoef
call within("B(2,1)", g(2, 1), c(9), 1e-12)
call within("B(2,2)", g(2, 2), c(10), 1e-12)
matrix m = s2.@constcoef
call within("M(1,2)", m(1, 2), c(4), 1e-12)
matrix v = s2.@archcov
matrix cv = s2.@coefcov
if @rows(v) <> 8 or @columns(v) <> 8 then
  call fail("the variance parameters' covariance is " + @str(@rows(v)) + " x " + @str(@columns(v)))
endif
call within("covariance of C(3) and C(10)", v(1, 8), cv(3, 10), 1e-12)
call fails("matrix r = s2.@phocoef", "is not a valid member of")
call fails("matrix t = s2.@tarchcoef", "tarch coefficient is not a valid member of")
s2.sur
call fails("matrix a2 = s2.@archcoef", "requested data member is not a valid member of")
