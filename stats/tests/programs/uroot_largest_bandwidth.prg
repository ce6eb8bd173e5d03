' A user bandwidth near the largest integer no longer overflows the count of
' lag weights: the Phillips-Perron variance weighs every lag the sample has
' with the Bartlett weight 1 - j/(bw+1), as the sum over all pairs of
' residuals of the test equation says.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 31
rndseed 7
series x = @cumsum(nrnd)
freeze(tab) x.uroot(pp, bw=2147483647)
equation eq.ls d(x) x(-1) c
smpl 2 31
series e = resid
vector v = @convert(e)
!t = @rows(v)
matrix(!t, !t) w
for !i = 1 to !t
  for !j = 1 to !t
    w(!i, !j) = 1 - @abs(!i - !j) / 2147483648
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
