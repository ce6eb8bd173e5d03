' @EXOGCOEF, the coefficient matrix of an exogenous variance regressor of
' an ARCH System (GARCH = M + A1.*RESID(-1)*RESID(-1)' + E1.*Z): a scalar
' E1 fills every element with its one parameter, an indefinite one is the
' symmetric matrix of its three, in the order of the coefficient vector;
' a model without an exogenous term is refused.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
series z = @abs(@sin(@obsnum))
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1) exog(z, scalar)
matrix e = s2.@exogcoef
call within("rows", @rows(e), 2, 0)
call within("E(1,1)", e(1, 1), c(9), 1e-12)
call within("E(2,1)", e(2, 1), c(9), 1e-12)
call within("E(2,2)", e(2, 2), c(9), 1e-12)

s2.arch @diagvech c(indef) arch(1) exog(z, indef)
matrix e = s2.@exogcoef
call within("E(1,1)", e(1, 1), c(9), 1e-12)
call within("E(2,1)", e(2, 1), c(10), 1e-12)
call within("E(1,2)", e(1, 2), c(10), 1e-12)
call within("E(2,2)", e(2, 2), c(11), 1e-12)

s2.arch @diagvech c(indef) arch(1)
call fails("matrix e3 = s2.@exogcoef", "exogenous coefficient is not a valid member of S2")
