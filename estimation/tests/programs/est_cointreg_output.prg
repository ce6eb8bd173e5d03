' The output of the three estimators and the representations, printed by a
' run without windows (compared with est_cointreg_output.stdout); the date
' line is overwritten, as it changes from run to run. The numbers are those
' est_cointreg_reference checks against make_cointreg_reference.R.
include _cointreg_reference
smpl 1 100
equation e1.cointreg(kern=bart, bw=5) y x1 x2
equation e2.cointreg(method=ccr, kern=quadspec, bw=2.5) y x1 x2 @determ @trend
equation e3.cointreg(method=dols, lag=2, lead=2, bw=5) y x1 x2
for %e e1 e2 e3
  freeze(t_{%e}) {%e}.output
  t_{%e}(3, 1) = "Date and time of the run"
  print t_{%e}
next
freeze(r) e2.representations
print r
