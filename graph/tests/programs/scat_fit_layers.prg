' SCAT with fit elements draws them over the points and names them in the
' legend: the regression line by its coefficients, the nearest-neighbour
' fit by its span, the orthogonal line by its centre and slope, each
' number named, and two ellipse levels in one entry. QQPLOT names its axes
' by the quantiles it plots. The likely mistake, an element word no fit knows, is refused.
include _graph_checks
include _shown_text
wfcreate u 40
series x = @obsnum
' An exact line: intercept 1.5, slope -0.25.
series y = 1.5 - 0.25 * x
scat(n=g1) x y @ linefit nnfit orthreg cellipse(size="0.95 0.9")
call isgraph("g1")
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("Y=1.5-0.25*X")
call shows("Lowess Linear Fit (span=0.3)")
' The centre is the means (20.5, -3.625); the exact line's slope is -0.25.
call shows("Orthogonal Fit (mean X=20.5, mean Y=-3.625, slope=-0.25)")
call shows("(0.95, 0.90) F-Ellipse")

qqplot(n=g2) x @ theory
g2.save(t=eps) g2
call readshown("g2.eps")
call shows("Quantiles of X")
call shows("Quantiles of Normal")

group gg x y
qqplot(n=g3) gg @ empirical
g3.save(t=eps) g3
call readshown("g3.eps")
call shows("Quantiles of XQuantiles of Y")

call fails("scat(n=bad) x y @ kernel", "Illegal graph layer type")
