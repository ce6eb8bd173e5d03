' expect: Not available with this estimation method
' Hansen's instability test reads the scores of a cointegrating regression
' by FMOLS or CCR: a least-squares equation has none.
include _cointreg_reference
smpl 1 100
equation e1.ls y x1 x2 c
freeze(t) e1.coint(method=hansen) ' stops here
