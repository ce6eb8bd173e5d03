' EQUATION names an equation: EQUATION EQ1 makes an empty one and estimates
' nothing, EQUATION EQ1.LS estimates it, a second EQUATION EQ1.LS
' re-estimates the same object, and EQUATION LS on a page without an object
' named LS estimates an untitled equation as LS does.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq0
if not @isobject("eq0") then
  call fail("EQUATION EQ0 makes no equation")
endif
if @len(eq0.@command) <> @len("LS ") or eq0.@command <> "LS " then
  call fail("EQUATION EQ0 is specified: " + eq0.@command)
endif
call fails("scalar r2 = eq0.@r2", "Equation estimates are invalid or nonexistent")

equation eq1.ls y c x1
call within("eq1.@ncoef", eq1.@ncoef, 2, 0)
equation eq1.ls y c x1 x2
call within("eq1.@ncoef after the new specification", eq1.@ncoef, 3, 0)
call within("eq1.@r2", eq1.@r2, ref_stat0, 1e-10)

c = 0
equation ls y c x1 x2
call within("c(1) after EQUATION LS", c(1), ref_coef1, 1e-10)
if @isobject("ls") then
  call fail("EQUATION LS named an equation LS")
endif
