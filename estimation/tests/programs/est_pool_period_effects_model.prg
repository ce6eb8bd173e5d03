' A model made from a pool with period effects solves to the pool's fit:
' against R 4.2, lm(inv ~ value + capital + factor(year)) on the same data
' stacked by firm, fitted values of GM in 1935 and DM in 1954 (the first
' and last observations of the stack). The model reads the coefficients
' as the representations show them, so the solution is the fit to 1e-3.
include _pool_grunfeld
include ../../../lang/tests/programs/_fn_checks
p1.ls(per=f) inv? c value? capital?
p1.makemodel(mp)
mp.solve
if @abs(inv_gm_0(1) - 336.602213747) > 1e-3 or @abs(inv_dm_0(20) - (-25.9531553859)) > 1e-3 then
  call fail("the pool model's solution is not the period-effects fit")
endif
