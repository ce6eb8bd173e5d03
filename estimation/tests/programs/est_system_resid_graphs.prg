' The residual correlogram of a System draws as a graph by default (one lag
' is drawn as two), and the residual graph shows each equation's residuals.
include ../../../graph/tests/programs/_graph_checks
include _klein_reference
include _klein_system
klein.sur
freeze(gc) klein.correl(1)
call isgraph("gc")
freeze(gr) klein.resids
call isgraph("gr")
freeze(gg) klein.residgraph
call isgraph("gg")
