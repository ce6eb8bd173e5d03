' The likely mistakes with LS and EQUATION: a collinear regressor, no
' instruments for TSLS, no coefficients, more coefficients than
' observations, a name that belongs to another object, an estimation word
' without a specification in a program. A failed re-estimate keeps the
' results the equation had.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

series twice = 2 * x1
equation eq1.ls y c x1 x2
scalar r2 = eq1.@r2
call fails("equation eq1.ls y c x1 twice", "Near singular matrix")
call fails("equation eq1.tsls y c x1", "Equation or VAR specification is incomplete")
call fails("equation eq1.ls y", "No coefficients specified")
call within("eq1.@r2 after the failures", eq1.@r2, r2, 0)
call fails("equation x1.ls y c x2", "already exists and is of the wrong type")
call fails("ls", "Incomplete command in batch mode")
call fails("ls y c x1 nosuch", "NOSUCH")
smpl 1 2
call fails("ls y c x1 x2", "Insufficient number of observations")
smpl @all
' A method's option error leaves no equation behind either.
call fails("equation eq3.cointreg(trend=cubic) y x1", "Illegal specification")
if @isobject("eq3") then
  call fail("a failed EQUATION EQ3 leaves EQ3 behind")
endif
