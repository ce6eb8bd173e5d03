' expect: Not available with this estimation method
' The confidence ellipse is not offered for a cointegrating regression.
include _cointreg_reference
smpl 1 100
equation e1.cointreg y x1 x2
freeze(g) e1.ellipse c(1) c(2) ' stops here
