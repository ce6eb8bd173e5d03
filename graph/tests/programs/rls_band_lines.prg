' The recursive residuals and CUSUM graphs draw their bands as they show
' them in the legend: two lines in the band's own colour beside the line
' in the first colour, and no filled area. Over 50 observations of an
' equation with 2 coefficients the recursive residuals run from the third
' observation (48 points, 47 joins) and their standard errors from the
' fourth (47 points, 46 joins for each of the two band lines); the CUSUM
' and its 5% lines run over the same 48 observations.
include _graph_checks
include _band_lines
wfcreate a 1951 2000
series x = @trend + 1
series y = 2 + 0.5*x + @sin(x)
equation eq1.ls y c x

freeze(grr) eq1.rls(r)
grr.save(t=eps) resid
call readrls("resid.eps")
call checkrls("the recursive residuals", 47, 92)
freeze(grc) eq1.rls(c)
grc.save(t=eps) cusum
call readrls("cusum.eps")
call checkrls("the CUSUM", 47, 94)
