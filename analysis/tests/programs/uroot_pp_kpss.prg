' The Phillips-Perron and KPSS statistics with a user bandwidth of 4 and
' the Bartlett kernel, against the same formulas computed here from the
' test equations' residuals: f0 = g0 + 2 sum of (1 - j/5) gj.
include _independence_checks
wfcreate u 150
rndseed 99
series e = nrnd
series x = 0
smpl 2 150
x = 0.9 * x(-1) + e
smpl @all

' Phillips-Perron: D(X) on X(-1) and C.
x.uroot(pp, bw=4, c, save=vp)
equation eqp.ls d(x) x(-1) c
eqp.makeresid u
!t = eqp.@regobs
series uu = @nan(u * u, 0)
!g0 = @sum(uu) / !t
!f0 = !g0
for !j = 1 to 4
  series uj = @nan(u * u(-!j), 0)
  !f0 = !f0 + 2 * (1 - !j / 5) * @sum(uj) / !t
next
!se = eqp.@stderrs(1)
!s = eqp.@se
!zt = eqp.@coefs(1) / !se * @sqrt(!g0 / !f0) - (!f0 - !g0) * !t * !se / (2 * @sqrt(!f0) * !s)
call same("the adjusted t-statistic", vp(3), !zt)
call same("the long-run variance", vp(7), !f0)
call same("the bandwidth", vp(2), 4)

' KPSS: X on C, the partial sums of the residuals.
freeze(tk) x.uroot(kpss, bw=4, save=vk)
equation eqk.ls x c
eqk.makeresid w
series cs = @cumsum(w)
!tk = eqk.@regobs
series ww = @nan(w * w, 0)
!fk = @sum(ww) / !tk
for !j = 1 to 4
  series wj = @nan(w * w(-!j), 0)
  !fk = !fk + 2 * (1 - !j / 5) * @sum(wj) / !tk
next
series cc = cs * cs
call same("the KPSS statistic", vk(3), @sum(cc) / !tk^2 / !fk)
call celltext(tk, 1, 1, "Null Hypothesis: X is stationary")
call celltext(tk, 3, 1, "Bandwidth: 4 (User-specified) using Bartlett kernel")
call cellnear(tk, 9, 5, 0.739, 1e-9)
