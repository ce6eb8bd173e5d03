' ELLIPSE of an estimated System draws the joint confidence ellipses of its
' coefficients, named in the panels; without estimates and with a single
' expression it is refused.
include _graph_checks
include _shown_text
wfcreate u 30
series x = @obsnum
series z = @sin(@obsnum)
series y1 = 1 + 0.5 * x + 0.1 * @cos(3 * @obsnum)
series y2 = 2 - z + 0.1 * @sin(5 * @obsnum)
system s1
s1.append y1 = c(1) + c(2) * x
s1.append y2 = c(3) + c(4) * z
call fails("freeze(b0) s1.ellipse c(1), c(2)", "estimates are not valid")
s1.sur
freeze(g1) s1.ellipse c(2), c(4)
call isgraph("g1")
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("C(2)")
call shows("C(4)")
freeze(g2) s1.ellipse
call isgraph("g2")
call fails("freeze(b1) s1.ellipse c(1)", "Confidence ellipse requires at least two expressions")
