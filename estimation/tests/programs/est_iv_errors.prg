' The likely mistakes with TSLS, GMM and LIML: fewer instruments than
' coefficients, ARMA terms among the instruments or the regressors, an
' instrument that uses coefficients, option words the methods do not
' offer, a user weighting matrix of the wrong size, @INSTWGT of a
' least-squares fit. A failed re-estimate keeps the results.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference

equation eqe.tsls q c p y @ y w1 w2
scalar before = eqe.@coefs(2)
call fails("equation eqe.tsls(nocinst) q c p y w1 @ w1", "Order condition violated - Insufficient instruments")
call fails("equation eqe.gmm q c p y @ y", "Order condition violated - Insufficient instruments")
call fails("equation eqe.liml q c p y w1 w2 @ w1 w2", "Order condition violated - Insufficient instruments")
call fails("equation eqe.tsls q c p y @ y w1 ar(1)", "ARMA terms not allowed")
call fails("equation eqe.liml(kclass=0.5) q c p y ar(1) @ y w1 w2", "K-class with ARMA terms")
call fails("equation eqe.tsls q c p y @ y w1 w2*c(1)", "Regressors specified by list contains coefficients")
call fails("equation eqe.tsls(cov=wind) q c p y @ y w1 w2", "COV=WIND")
call fails("equation eqe.gmm(instwgt=ols) q c p y @ y w1 w2", "INSTWGT=OLS")
call fails("equation eqe.gmm(gmmiter=often) q c p y @ y w1 w2", "GMMITER=OFTEN")
call fails("equation eqe.gmm(instwgt=user) q c p y @ y w1 w2", "INSTWGTMAT=")
call fails("equation eqe.gmm(instwgt=hac, cov=wind) q c p y @ y w1 w2", "COV=WIND")
matrix(3, 3) small = @identity(3)
call fails("equation eqe.gmm(instwgt=user, instwgtmat=small) q c p y @ y w1 w2", "Matrix size error")
call fails("equation eqe.liml(kclass=abc) q c p y @ y w1 w2", "KCLASS=ABC")
call within("eqe keeps its results", eqe.@coefs(2), before, 0)
equation eqls.ls q c p y
call fails("matrix wls = eqls.@instwgt", "Not available with this estimation method")
