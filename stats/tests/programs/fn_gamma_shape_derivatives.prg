' The shape derivatives of the incomplete gamma (kinds 2 and 5 of
' @GAMMAINCDER) at shape 1, where the censored extreme value moments take
' them, out to large x, against quadrature of their integrals
' (stats/tests/distributions/incomplete_gamma_shape_references.py); and a
' series of them over a fine grid, which must hold no missing value.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 400

call near("@gammaincder(4.39,1,2)", -0.027866741371243092, 1e-12)
call near("@gammaincder(4.39,1,5)", -0.04255896658214757, 1e-11)
call near("@gammaincder(25,1,2)", -5.3254795491723705e-11, 1e-12)
call near("@gammaincder(25,1,5)", -1.8138558860343549e-10, 1e-11)
call near("@gammaincder(30,2.5,2)", -3.3204679676860853e-11, 1e-12)

series x = 1 + 0.15 * @trend
series d2 = @gammaincder(x, 1, 2)
series d5 = @gammaincder(x, 1, 5)
call within("missing first derivatives", @nas(d2), 0, 0)
call within("missing second derivatives", @nas(d5), 0, 0)
