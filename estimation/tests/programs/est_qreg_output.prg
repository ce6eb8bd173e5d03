' The lines of quantile regression output: the covariance, sparsity and
' bandwidth methods (alpha shown only when it is not 0.05), the solver's
' diagnostic, the bandwidth warning at an extreme quantile, the dependency
' warning with an all-NA covariance, and the statistics block; a model
' without a constant shows no quasi-LR statistic.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _qreg_reference

equation e1.qreg(cov=iid, bwmethod=ch, bwsize=0.1) y c x1 x2
freeze(t1) e1
call celltext(t1, 2, 1, "Method: Quantile Regression (Median)")
call celltext(t1, 6, 1, "Ordinary (IID) Standard Errors & Covariance")
call celltext(t1, 7, 1, "Sparsity method: Kernel (Epanechnikov) using residuals")
call celltext(t1, 8, 1, "Bandwidth method: Chamberlain, alpha=0.1, bw=0.15015")
call celltext(t1, 9, 1, "Estimation successfully identifies unique optimal solution")
call celltext(t1, 17, 1, "Pseudo R-squared")
call celltext(t1, 20, 1, "Quantile dependent var")
call celltext(t1, 22, 1, "Prob(Quasi-LR stat)")
call celltext(t1, 21, 3, "Quasi-LR statistic")
' The Chamberlain rule: z(0.95) sqrt(0.25 / 30).
call within("Chamberlain bandwidth", @val(@mid(t1(8, 1), @instr(t1(8, 1), "bw=") + 3)), @qnorm(0.95) * @sqrt(0.25 / 30), 5e-5)

equation e2.qreg(quant=0.5, spmethod=resid, bwmethod=bf) y c x1 x2
freeze(t2) e2
call celltext(t2, 6, 1, "Huber Sandwich Standard Errors & Covariance")
call celltext(t2, 7, 1, "Sparsity method: Kernel (Epanechnikov) using residuals")
call celltext(t2, 8, 1, "Bandwidth method: Bofinger, bw=0.32805")
' The Bofinger rule at the median: n^(-1/5) (4.5 phi(0)^4)^(1/5).
call within("Bofinger bandwidth", @val(@mid(t2(8, 1), @instr(t2(8, 1), "bw=") + 3)), 30^(-0.2) * (4.5 * @dnorm(0)^4)^0.2, 5e-5)

' At tau = 0.02 the Hall-Sheather bandwidth (about 0.04 for 30
' observations) reaches below 0: no sparsity, no quasi-LR statistic.
equation e3.qreg(quant=0.02, cov=iid) y c x1 x2
freeze(t3) e3
call celltext(t3, 10, 1, "Bandwith too large in sparsity estimation")
call givesna("e3.@sparsity")
call givesna("e3.@stderrs(1)")
call givesna("e3.@lrstat")

' X3 is twice X1: one coefficient keeps its start value and the covariance
' stays NA.
series x3 = 2 * x1
equation e4.qreg(cov=iid) y c x1 x3
freeze(t4) e4
call celltext(t4, 9, 1, "WARNING: Linear dependencies found in regressors (some coefficients set")
call within("collinear rank", e4.@rank, 2, 0)
call givesna("e4.@stderrs(2)")
if not @isna(e4.@coefcov(1, 1)) then
  call fail("the collinear fit has a covariance")
endif

' Without a constant there is no quasi-LR statistic.
equation e5.qreg(cov=iid) y x1 x2
call givesna("e5.@lrstat")
call within("no constant rank", e5.@rank, 2, 0)

' Start values change the path, not the unique solution: least squares
' scaled by S=, or the coefficient vector's values with a bare S.
equation e6.qreg(cov=iid) y c x1 x2
equation e7.qreg(cov=iid, s=0.5) y c x1 x2
c(1) = 9
c(2) = -4
c(3) = 2
equation e8.qreg(cov=iid, s) y c x1 x2
for !j = 1 to 3
  call within("least-squares start coef " + @str(!j), e7.@coefs(!j), e6.@coefs(!j), 1e-10)
  call within("given start coef " + @str(!j), e8.@coefs(!j), e6.@coefs(!j), 1e-10)
next
