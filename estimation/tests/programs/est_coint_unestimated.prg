' expect: Equation estimates are not valid
' COINT tests the residuals of an estimated equation.
include _cointreg_reference
equation e1
freeze(t) e1.coint ' stops here
