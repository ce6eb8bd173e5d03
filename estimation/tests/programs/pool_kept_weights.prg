' ITER=NONE estimates with the GLS weights kept from the pool's earlier
' estimate, so it gives the same fit and says so; a pool without kept
' weights refuses it; random effects reuse their components.
include _pool_grunfeld
include _pool_checks

p1.ls(wgt=cxdiag) inv? c value? capital?
p1.ls(wgt=cxdiag, iter=none) inv? c value? capital?
call poolcoefs("p1", "gcxw", 3)
freeze(t) p1.output
call outputhas("t", "Use pre-specified GLS weights")
if @instr(p1.@options, "ITER=NONE") = 0 then
  seterr "the options are [" + p1.@options + "]"
endif

p1.ls(cx=r) inv? c value? capital?
!b2 = p1.@coefs(2)
p1.ls(cx=r, iter=none) inv? c value? capital?
call nearscalar("p1.@coefs(2)", !b2, 1e-12)
freeze(t2) p1.output
call outputhas("t2", "Use pre-specified random component estimates")

pool p2 _gm _us _ge
call poolfails("p2.ls(wgt=cxdiag, iter=none) inv? c value? capital?", "GLS weights were not saved with this equation")
