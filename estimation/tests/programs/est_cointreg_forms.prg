' The forms of COINTREG: the declaration with options and @DETERM terms,
' the untitled command, the procedure with an empty argument (the
' specification again, with its trend text) and with a new one; the
' normalized specification of the estimation command, the deterministic
' terms counted in the coefficients, DOLS's leads and lags kept out of
' them, the automatic DOLS lag, prewhitening, FORECAST and FIT, WALD.
include ../../../lang/tests/programs/_fn_checks
include _diag_checks
include _cointreg_reference
smpl 1 100

' The @DETERM part becomes the deterministic terms after those of the trend
' choice; the command line keeps it behind " @DETERM ", upper-cased.
equation e1.cointreg(method=ccr, kern=quadspec, bw=andrews) y   x1 @determ  @trend
call within("C and @TREND follow X1", e1.@ncoef, 3, 0)
call within("command line", e1.@command = "COINTREG(METHOD=CCR,KERN=QUADSPEC,BW=ANDREWS) Y X1 @DETERM @TREND", 1, 0)
freeze(o1) e1.output
call cellis(o1, 2, 1, "Method: Canonical Cointegrating Regression (CCR)")
call cellis(o1, 7, 1, "Additional regressor deterministics: @TREND")

' The procedure with an empty argument keeps the @DETERM part; with a
' new one, the new one holds.
scalar b1 = e1.@coefs(1)
e1.cointreg(method=ccr, kern=quadspec, bw=andrews)
call within("re-estimated with its trend text", e1.@coefs(1), b1, 1e-12)
call within("still three coefficients", e1.@ncoef, 3, 0)
e1.cointreg(trend=quad) y x1
call within("C, @TREND and @TREND^2 by TREND=QUAD", e1.@ncoef, 4, 0)
freeze(o2) e1.output
call cellis(o2, 2, 1, "Method: Fully Modified Least Squares (FMOLS)")
call cellis(o2, 6, 1, "Cointegrating equation deterministics: C @TREND @TREND^2")

' The untitled command estimates and becomes the default equation: the
' coefficient vector holds its estimates.
cointreg y x1 x2
equation e0.cointreg y x1 x2
call within("the untitled fit in C(1)", c(1), e0.@coefs(1), 1e-12)

' DOLS: two leads and two lags of each regressor's difference enter the
' regression but not the coefficients; they are counted in a header line.
equation e2.cointreg(method=dols, lag=2, lead=2, bw=5) y x1 x2
call within("DOLS shows X1, X2 and C", e2.@ncoef, 3, 0)
call within("DOLS coefficient", e2.@coefs(1), ref_b7_1, 1e-8)
freeze(o3) e2.output
call cellis(o3, 7, 1, "Lags and leads: lag=2, lead=2 (fixed)")
call within("DOLS rows after leads and lags", e2.@regobs, 95, 0)

' The automatic choice over 0..6 by the Schwarz criterion with the HAC
' covariance.
equation e3.cointreg(method=dols, lag=a, info=sic, maxlag=6, cov=hac) y x1 x2
freeze(o4) e3.output
call cellis(o4, 7, 1, "Lags and leads: lag=0, lead=0 (automatic, Schwarz criterion, max=6)")
call within("HAC line", @left(o4(8, 1), 32) = "HAC standard errors & covariance", 1, 0)

' FMOLS with a linear trend and prewhitening of one lag.
equation e4.cointreg(trend=linear, lrlag=1) y x1 x2
freeze(o5) e4.output
call within("prewhitening line", @left(o5(7, 1), 58) = "Long-run covariance estimate (Prewhitening with lags = 1, ", 1, 0)
call within("prewhitened long-run variance is positive", e4.@lrvar > 0, 1, 0)

' FORECAST and FIT: the cointegrating terms at the estimates, with the
' static standard error sqrt(s^2 + x'Vx).
smpl 1 100
e1.cointreg(method=ccr, kern=quadspec, bw=andrews) y x1 @determ @trend
e1.forecast yf yse
!f = e1.@coefs(1) * x1(50) + e1.@coefs(2) + e1.@coefs(3) * 49
call within("forecast at 50", yf(50), !f, 1e-12)
!v = e1.@coefcov(1,1) * x1(50)^2 + e1.@coefcov(2,2) + 49^2 * e1.@coefcov(3,3)
!v = !v + 2 * (x1(50) * e1.@coefcov(1,2) + 49 * x1(50) * e1.@coefcov(1,3) + 49 * e1.@coefcov(2,3))
call within("forecast standard error at 50", yse(50), @sqrt(e1.@se^2 + !v), 1e-12)
e2.fit yf2
!g = e2.@coefs(1) * x1(50) + e2.@coefs(2) * x2(50) + e2.@coefs(3)
call within("DOLS fits without its difference terms", yf2(50), !g, 1e-12)
e1.makeresid r1
call within("residual at 50", r1(50), y(50) - !f, 1e-12)

' WALD reads the coefficients as C(1) ... C(k).
freeze(w) e4.wald c(1)=1.5
!t = (e4.@coefs(1) - 1.5) / e4.@stderrs(1)
call within("Wald chi-square", @val(w(7, 2)), !t^2, 1e-5)

' The gradients: the scores of FMOLS (the regressors times the modified
' residuals less the bias correction) and of CCR (the transformed regressors
' times the transformed residuals) sum to zero at the estimates, over the
' rows of the fit; the derivatives are those of the residual, -x.
for %e e0 e1
  {%e}.makegrads(n=gr_{%e}) gr_{%e}_1 gr_{%e}_2 gr_{%e}_3
  call within(%e + " gradient rows", @obs(gr_{%e}_1), 99, 0)
  for !j = 1 to 3
    call within(%e + " gradient sum " + @str(!j), @sum(gr_{%e}_{!j}) / @sumsq(gr_{%e}_{!j})^0.5, 0, 1e-9)
  next
next
e0.makederivs dv1 dv2 dv3
call within("derivative of the residual in X1", dv1(10), -x1(10), 1e-15)
call within("derivative of the residual in C", dv3(10), -1, 0)
freeze(gt) e0.grads

' The rows read the series where the page keeps them over one stretch, and
' copies of them over rows with gaps. RESID as the dependent or as a
' regressor (storing the estimates rewrites it while the rows still point
' at it) gives the fit of its copy by MAKERESID (to the digits in which the
' two ways of forming the residuals agree), for each estimator, both ways.
for %m fmols ccr dols
  ' 1 to 100 in one stretch, then without 41 to 59.
  for %s 59 40
    smpl 1 {%s} 60 100
    %c = %m + " over 1 to " + %s + " and 60 to 100"
    equation e7.cointreg(method={%m}) y x2
    e7.makeresid r7
    equation e8.cointreg(method={%m}) resid x1
    equation e9.cointreg(method={%m}) r7 x1
    call within(%c + ": RESID the dependent", e8.@coefs(1), e9.@coefs(1), 1e-9)
    call within(%c + ": its standard error", e8.@stderrs(1), e9.@stderrs(1), 1e-9)
    call within(%c + ": the regression's standard error", e8.@se, e9.@se, 1e-9)
    call within(%c + ": its rows", e8.@regobs, e9.@regobs, 0)
    ' The statistics of the dependent (R-squared, its mean and deviation).
    freeze(o8_{%m}{%s}) e8.output
    freeze(o9_{%m}{%s}) e9.output
    !q = 15 + 2 * (%m = "dols")
    call within(%c + ": R-squared", @val(o8_{%m}{%s}(!q, 2)), @val(o9_{%m}{%s}(!q, 2)), 1e-6)
    call within(%c + ": deviation of the dependent", @val(o8_{%m}{%s}(!q + 1, 5)), @val(o9_{%m}{%s}(!q + 1, 5)), 1e-6)
    equation e7.cointreg(method={%m}) y x2
    equation e8.cointreg(method={%m}) y resid
    equation e9.cointreg(method={%m}) y r7
    call within(%c + ": RESID a regressor", e8.@coefs(1), e9.@coefs(1), 1e-9)
    call within(%c + ": the regression's standard error", e8.@se, e9.@se, 1e-9)
    call within(%c + ": its rows", e8.@regobs, e9.@regobs, 0)
  next
next
smpl 1 100
