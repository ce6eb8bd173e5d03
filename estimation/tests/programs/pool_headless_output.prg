' A pool declared, estimated with cross-section fixed effects and
' cross-section weights, and its output and representations printed by a
' run without windows (compared with pool_headless_output.stdout); the
' date line of the output is overwritten, as it changes from run to run.
include _pool_grunfeld
p1.ls(cx=f, wgt=cxdiag) inv? c value? capital?
freeze(t) p1.output
t(3, 1) = "Date and time of the run"
print t
freeze(r) p1.representations
print r
