' MAKEGRAPH draws the band of a stochastic solve around its mean as the
' recursive estimates draw theirs, and as its legend keys show it: two
' lines in the band's own colour beside the mean's line in the first
' colour, and no filled area. Over the 40 years 1971 to 2010 the mean and
' each of its two bounds are joined 39 times.
include _graph_checks
include _band_lines
wfcreate(wf=bands) a 1971 2010
rndseed 5
series g = @trend + nrnd
series cons = 5 + 0.5 * g + nrnd
equation eq1.ls cons c g
model m1
m1.merge eq1
m1.append y = cons + g
m1.solveopt(s=a)
m1.stochastic(r=50)
m1.solve

' Two standard errors either side (S=S) and the confidence bounds (S=B).
m1.makegraph(s=s) gse y
gse.save(t=eps) se
call readrls("se.eps")
call checkrls("the mean with 2 S.E.", 39, 78)
m1.makegraph(s=b) gbounds y
gbounds.save(t=eps) bounds
call readrls("bounds.eps")
call checkrls("the mean with its bounds", 39, 78)
