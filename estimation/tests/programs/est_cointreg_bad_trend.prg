' expect: Illegal specification
' A trend word COINTREG does not know stops the program.
include _cointreg_reference
equation e1.cointreg(trend=cubic) y x1 x2 ' stops here
