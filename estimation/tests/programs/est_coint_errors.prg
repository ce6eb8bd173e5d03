' The likely mistakes with an equation's COINT, each refused with its
' message while the program goes on: a method word it does not know, a
' trend choice (the equation's own terms are tested), Hansen and Park on
' DOLS, a count that is not one, the methods without residual tests.
include ../../../lang/tests/programs/_fn_checks
include _cointreg_reference
smpl 1 100
equation e1.cointreg(method=dols, lag=1) y x1 x2
equation e2.ls y x1 x2 c
call fails("freeze(t1) e2.coint(method=xyz)", "Illegal specification for METHOD=XYZ")
call fails("freeze(t2) e2.coint(trend=linear)", "Illegal specification")
call fails("freeze(t3) e1.coint(method=hansen)", "Not available with this estimation method")
call fails("freeze(t4) e1.coint(method=park)", "Not available with this estimation method")
call fails("freeze(t5) e2.coint(method=eg, lag=x)", "LAG=X")
series yb = y > 18
equation e3.binary yb c x1
call fails("freeze(t6) e3.coint", "Not available with this estimation method")
if @isobject("t1") or @isobject("t3") or @isobject("t6") then
  call fail("a refused test left a table")
endif
' DOLS takes the residual tests.
freeze(t7) e1.coint(method=po)
