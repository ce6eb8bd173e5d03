' warns: Convergence not achieved after 500 iterations
' (the notice on standard error: the fit with eleven AR and twelve MA terms
' stops at the iteration limit. That is the data, not the iteration: 25
' coefficients on 139 observations of ARMA(1,1) errors leave a sum of
' squares so flat that it falls by only 7e-5 of itself between iteration
' 500 (63.24348) and its minimum, which m=5000 reaches after 2036
' iterations (63.23883), while AR(1) moves from 0.5596 to 0.5726, under a
' tenth of its standard error of 0.15.)
' The likely mistakes with ARMA terms: MA terms in an explicit equation, a
' lag that is not positive, too many terms, a bracket term without its
' value, an MA model over a sample with a gap, fewer instruments than
' coefficients, ARMA ones included. A failed estimate keeps the earlier
' results.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference

equation eqk.ls y c x ar(1)
scalar before = eqk.@coefs(3)
call fails("equation eqk.ls y = c(1) + c(2)*x + [ma(1)=c(3)]", "MA and SMA terms are only allowed in equations specified by a list of regressors")
call fails("equation eqk.ls y c x ar(0)", "Negative or zero AR or MA term specified - ARMA terms must be positive")
call fails("equation eqk.ls y c x ar(1) ar(2) ar(3) ar(4) ar(5) ar(6) ar(7) ar(8) ar(9) ar(10) ar(11) ar(12) ma(1) ma(2) ma(3) ma(4) ma(5) ma(6) ma(7) ma(8) ma(9) ma(10) ma(11) ma(12)", "Too many ARMA terms")
call fails("equation eqk.ls y = c(1) + c(2)*x + [ar(1)]", "Syntax error")
smpl 1 50 60 150
call fails("equation eqk.ls y c x ma(1)", "MA estimation requires a continuous sample")
smpl @all
call fails("equation eqk.gmm y c x ar(1) @ c x(-1)", "Order condition violated")
' An MA lag as long as the sample reaches only innovations the data cannot
' tell: refused at once (MA(100000) on 31 observations ran past 30 s).
smpl 1 31
call fails("equation eqk.ls y c x ma(31)", "Insufficient number of observations")
call fails("equation eqk.ls y c x ma(1) ma(100000)", "Insufficient number of observations")
call fails("equation eqk.tsls y c x ma(100000) @ c x x(-1)", "Insufficient number of observations")
smpl @all
call within("eqk keeps its results", eqk.@coefs(3), before, 0)
' Eleven AR and twelve MA terms still fit.
equation eqk.ls y c x ar(1) ar(2) ar(3) ar(4) ar(5) ar(6) ar(7) ar(8) ar(9) ar(10) ar(11) ma(1) ma(2) ma(3) ma(4) ma(5) ma(6) ma(7) ma(8) ma(9) ma(10) ma(11) ma(12)
if eqk.@ncoef <> 25 then
  seterr "23 ARMA terms and two regressors give " + @str(eqk.@ncoef) + " coefficients"
endif
