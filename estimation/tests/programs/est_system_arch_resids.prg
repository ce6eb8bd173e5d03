' Residuals of an ARCH System standardised by each observation's
' conditional covariance: the Cholesky kind against the factor of the
' matrix MAKEGARCH gives at the same date, and the square root of the
' covariance, whose squares add up to the same quadratic form.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1,rank1) garch(1,indef)
s2.makeresids e1 e2
s2.makeresids(chol) z1 z2
s2.makeresids(cov) v1 v2
s2.makegarch(mat, date=5, name=h5)
call within("Cholesky z1", z1(5), e1(5) / @sqrt(h5(1, 1)), 1e-10)
!l21 = h5(2, 1) / @sqrt(h5(1, 1))
call within("Cholesky z2", z2(5), (e2(5) - !l21 * z1(5)) / @sqrt(h5(2, 2) - !l21^2), 1e-10)
call within("e'H^-1 e both ways", v1(5)^2 + v2(5)^2, z1(5)^2 + z2(5)^2, 1e-10)
