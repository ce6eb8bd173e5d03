' The ARMA structure views of an AR(1) and an MA(1) model: the saved roots,
' model correlogram, impulse responses and spectrum follow the closed forms
' at the estimated coefficients, the tables print and freeze, and the
' likely mistakes stop with their messages.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference

equation ea.ls y c x ar(1)
scalar phi = ea.@coefs(3)
scalar se = ea.@se
freeze(ta) ea.arma(type=roots, t, save=ra)
call within("AR root", ra_ar(1, 1), phi, 1e-12)
call within("AR modulus", ra_ar(1, 3), @abs(phi), 1e-12)
if @isobject("ra_ma") then
  seterr "an AR model saves no MA roots"
endif
print ta
freeze(tc) ea.arma(type=acf, hrz=8, t, save=ca)
for !k = 0 to 8
  call within("model acf " + @str(!k), ca(!k + 1, 2), phi ^ !k, 1e-10)
next
call within("model pacf 1", ca(2, 4), phi, 1e-10)
call within("model pacf 2", ca(3, 4), 0, 1e-10)
' The actual autocorrelation at lag 1, computed here from the residuals.
series ua = y - ea.@coefs(1) - ea.@coefs(2) * x
smpl 2 150
scalar um = @mean(ua)
series ud = ua - um
series ud0 = ud * ud
scalar c0 = @sum(ud0)
smpl 3 150
series ud1 = ud * ud(-1)
scalar c1 = @sum(ud1)
smpl @all
call within("actual acf 1", ca(2, 1), c1 / c0, 1e-10)
freeze(ti) ea.arma(type=imp, hrz=5, t, imp=2, save=ia)
for !k = 0 to 5
  call within("response " + @str(!k), ia(!k + 1, 1), 2 * phi ^ !k, 1e-10)
  call within("accumulated " + @str(!k), ia(!k + 1, 3), 2 * (1 - phi ^ (!k + 1)) / (1 - phi), 1e-10)
next
' The response at lag 1 is 2 phi: its standard error 2 se(phi).
call within("response se", ia(2, 2), 2 * ea.@stderrs(3), 1e-8)
freeze(tf) ea.arma(type=freq, t, save=fa)
call within("spectrum at 0", fa(1, 2), se ^ 2 / (2 * @acos(-1)) / (1 - phi) ^ 2, 1e-10)
call within("spectrum at pi", fa(300, 2), se ^ 2 / (2 * @acos(-1)) / (1 + phi) ^ 2, 1e-10)
call within("frequency at pi", fa(300, 1), @acos(-1), 1e-12)

equation em.ls y c x ma(1)
scalar theta = em.@coefs(3)
em.arma(type=acf, hrz=4, t, save=cm)
call within("MA acf 1", cm(2, 2), theta / (1 + theta ^ 2), 1e-10)
call within("MA acf 2", cm(3, 2), 0, 1e-12)
em.arma(type=roots, t, save=rm)
call within("MA root", rm_ma(1, 1), -theta, 1e-12)
' A shock that is not a number is one S.E. of the regression.
em.arma(type=imp, hrz=2, t, imp=abc, save=im)
call within("one S.E. shock", im(1, 1), em.@se, 1e-12)
' The correlogram horizon stops two short of the observations.
smpl 1 50
equation es.ls y c x ma(1)
smpl @all
es.arma(type=acf, hrz=100, t, save=cs)
if @rows(cs) <> 49 then
  seterr "hrz=100 on 50 observations gives " + @str(@rows(cs) - 1) + " lags"
endif

equation eo.ls y c x
call fails("eo.arma(type=roots, t)", "Equation does not have ARMA terms")
call fails("ea.arma(type=spectrum, t)", "TYPE=SPECTRUM")
series rb_ar = 1
call fails("ea.arma(type=roots, t, save=rb)", "already exists and is a different type")
