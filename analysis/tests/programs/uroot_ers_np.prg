' The ERS point-optimal and Ng-Perron tests and the autoregressive spectral
' long-run variances, against the regressions written out by hand: the
' quasi-differenced regressions give S(a) and S(1), the AR regression of
' the detrended series gives f0 = s2 / (1 - sum of the lag coefficients)^2,
' and the Ng-Perron statistics follow from the GLS-detrended series.
include _independence_checks
wfcreate u 200
rndseed 99
series e = nrnd
series x = 0
smpl 2 200
x = x(-1) + e
smpl @all

' ERS with a constant and a fixed AR order 1 on the OLS-detrended series.
freeze(te) x.uroot(ers, lag=1, save=v)
!a = 1 - 7 / 200
series ya = x - !a * x(-1)
series za = 1 - !a
series y1 = d(x)
series z1 = 0
smpl 1 1
ya = x
za = 1
y1 = x
z1 = 1
smpl @all
equation qa.ls ya za
equation q1.ls y1 z1
series xd = x - @mean(x)
equation eqar.ls d(xd) xd(-1) c d(xd(-1))
!f0 = eqar.@ssr / eqar.@regobs / (1 - eqar.@coefs(3))^2
call same("the ERS long-run variance", v(7), !f0)
call same("the ERS statistic", v(3), (qa.@ssr - !a * q1.@ssr) / !f0)
call same("the ERS observations", v(1), 200)
call celltext(te, 1, 1, "Null Hypothesis: X has a unit root")
call celltext(te, 3, 1, "Lag length: 1 (Fixed Spectral OLS AR)")
call findrow(te, "Elliott-Rothenberg-Stock test statistic", 1)
call findrow(te, "HAC corrected variance (Spectral OLS autoregression)", 1)
call cellnear(te, !vc_row, 5, !f0, 1e-4)

' Ng-Perron with the default GLS-detrended AR estimate at order 1.
freeze(tn) x.uroot(np, lag=1, save=w)
equation qg.ls ya za
series yd = x - qg.@coefs(1)
equation eqarg.ls d(yd) yd(-1) d(yd(-1))
!f0 = eqarg.@ssr / eqarg.@regobs / (1 - eqarg.@coefs(2))^2
series yd2 = yd^2
smpl 1 199
!kappa = @sum(yd2) / (199 * 199)
smpl @all
!yt = @elem(yd, "200")
!mza = (!yt^2 / 199 - !f0) / (2 * !kappa)
!msb = @sqrt(!kappa / !f0)
call same("the Ng-Perron long-run variance", w(7), !f0)
call same("MZa", w(3), !mza)
call same("MZt", w(4), !msb * !mza)
call same("MSB", w(5), !msb)
' Ng and Perron's statistics take one N, here T - 1 = 199, in every term.
call same("MPT", w(6), (49 * !kappa + 7 * !yt^2 / 199) / !f0)
call celltext(tn, 3, 1, "Lag length: 1 (Fixed Spectral GLS-detrended AR)")
call findrow(tn, "Ng-Perron test statistics", 1)
call cellnear(tn, !vc_row, 3, !mza, 1e-3)
call cellnear(tn, !vc_row, 6, w(6), 1e-3)
' With a constant the asymptotic MZa critical values are -13.8, -8.1, -5.7.
call cellnear(tn, !vc_row + 2, 3, -13.8, 1e-6)
call cellnear(tn, !vc_row + 4, 3, -5.7, 1e-6)

' KPSS with the AR estimate of the OLS-detrended series without terms.
x.uroot(kpss, hac=ar, lag=1, save=k)
equation eqark.ls d(xd) xd(-1) d(xd(-1))
call same("the KPSS AR long-run variance", k(7), eqark.@ssr / eqark.@regobs / (1 - eqark.@coefs(2))^2)

'' Phillips-Perron takes the same GLS-detrended AR estimate as Ng-Perron.
x.uroot(pp, hac=argls, lag=1, save=pp)
call same("the PP AR long-run variance", pp(7), w(7))

' An automatic order lies in the searched range.
x.uroot(ers, maxlag=6, save=s)
if s(2) < 0 or s(2) > 6 then
  call fail("the automatic AR order " + @str(s(2)) + " is not in 0 .. 6")
endif
