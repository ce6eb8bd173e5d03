' expect: Range error for the bandwidth 2147483647: the largest the sample allows is 29
' A user bandwidth may reach the longest lag the residuals of the test
' equation have and no further: at that bandwidth the Phillips-Perron
' variance weighs every pair of residuals with the Bartlett weight
' 1 - j/(bw+1), as the closed form below does; one beyond it, for every
' kernel and test, stops with the largest the sample allows.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 31
rndseed 7
series x = @cumsum(nrnd)
freeze(tab) x.uroot(pp, bw=29)
equation eq.ls d(x) x(-1) c
smpl 2 31
series e = resid
vector v = @convert(e)
!t = @rows(v)
matrix(!t, !t) w
for !i = 1 to !t
  for !j = 1 to !t
    w(!i, !j) = 1 - @abs(!i - !j) / 30
  next
next
scalar lrv = @sum(@transpose(v) * w * v) / !t
' The table shows three digits.
if @abs(@val(tab(17, 5)) / lrv - 1) > 0.01 then
  call fail("the corrected variance " + tab(17, 5) + " is not " + @str(lrv))
endif
if @abs(@val(tab(16, 5)) / (@sumsq(v) / !t) - 1) > 1e-5 then
  call fail("the residual variance " + tab(16, 5) + " is not " + @str(@sumsq(v) / !t))
endif
smpl @all
' KPSS weighs the residuals of the level regression: one more of them.
for %k bt pr qs
  call fails("x.uroot(pp, hac=" + %k + ", bw=29.5)", "the largest the sample allows is 29")
  call fails("x.uroot(ers, hac=" + %k + ", bw=30)", "the largest the sample allows is 29")
  call fails("x.uroot(np, hac=" + %k + ", bw=1e300)", "the largest the sample allows is 29")
  call fails("x.uroot(kpss, hac=" + %k + ", bw=31)", "the largest the sample allows is 30")
  x.uroot(kpss, hac={%k}, bw=30)
next
x.uroot(pp, bw=2147483647) ' stops here
