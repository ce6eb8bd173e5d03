' The EFFECTS view of an equation needs effects: an ordinary least-squares
' fit holds no cross-section or period effects to show, print or freeze.
include ../../../lang/tests/programs/_fn_checks

wfcreate u 20
series x = @obsnum
series y = 2 * x + @sin(x)
equation eqf.ls y c x
call fails("eqf.effects", "Equation does not contain this type of fixed or random effects")
call fails("eqf.effects(period)", "Equation does not contain this type of fixed or random effects")
call fails("freeze(tabeff) eqf.effects", "Equation does not contain this type of fixed or random effects")
if @isobject("tabeff") then
  call fail("a refused view freezes nothing")
endif
