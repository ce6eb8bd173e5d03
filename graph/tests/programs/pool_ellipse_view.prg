' ELLIPSE and CELLIPSE of an estimated pool draw the joint confidence
' ellipses of its coefficients as an equation's do, the panels named by
' the expressions; without estimates and with a single expression they
' are refused.
include _graph_checks
include _shown_text
include ../../../estimation/tests/programs/_pool_grunfeld
pool p2 _GM _US _GE
call fails("freeze(b0) p2.ellipse c(1), c(2)", "Pool estimates are not valid")
p1.ls inv? c value? capital?
freeze(g1) p1.ellipse c(2), c(3)
call isgraph("g1")
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("C(2)")
call shows("C(3)")
freeze(g2) p1.cellipse(size="0.9 0.99") c(1), c(2), c(3)
call isgraph("g2")
call fails("freeze(b1) p1.ellipse c(1)", "Confidence ellipse requires at least two expressions")
