' Systems from lists of variables: a group's MAKESYSTEM with common and
' per-equation regressors and instruments, with no arguments (a constant
' each) and YTRANS=; the System's own MAKESYSTEM replaces the text inside a
' program without asking and clears the estimates.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2010
series y1 = @trend + @sin(@trend)
series y2 = 2 * @trend + @cos(@trend)
series y3 = log(@trend + 2)
series x1 = @sqrt(@trend)
series x2 = @trend ^ 0.3
series z1 = @sin(3 * @trend)

' The System's text, line by line, against the lines of %want separated by
' bars (blanks around each line left out).
subroutine lines(string %name, string %want)
  freeze(fl_text) {%name}.spec
  !n = 1
  %rest = %want
  while %rest <> ""
    !bar = @instr(%rest, "|")
    if !bar = 0 then
      %w = %rest
      %rest = ""
    else
      %w = @left(%rest, !bar - 1)
      %rest = @mid(%rest, !bar + 1)
    endif
    if @trim(fl_text.@line(!n)) <> %w then
      call fail(%name + " line " + @str(!n) + " reads [" + fl_text.@line(!n) + "], not [" + %w + "]")
    endif
    !n = !n + 1
  wend
  delete fl_text
endsub

group g1 y1 y2
g1.makesystem(name=s2) c x1 @eqreg x2 @inst z1
call lines("s2", "@STACKINST (Z1,*)||@INST||Y1 = C(1) + C(2)*X1 + C(3)*X2||Y2 = C(1) + C(2)*X1 + C(4)*X2|")

' Instruments of each equation come after @EQINST; the common ones after @INST.
g1.makesystem(name=s6) x1 @eqinst z1 x2 @inst z1
call lines("s6", "@STACKINST (Z1,*)||@INST Z1 X2||Y1 = C(1)*X1||Y2 = C(1)*X1|")

'' An @-function among the regressors is a regressor, not a marker.
g1.makesystem(name=s7) c @trend @eqreg x2
call lines("s7", "@STACKINST||@INST||Y1 = C(1) + C(2)*@TREND + C(3)*X2||Y2 = C(1) + C(2)*@TREND + C(4)*X2|")

group g3 y1 y2 y3
g3.makesystem(name=s3, ytrans=pchy)
call lines("s3", "@STACKINST||@INST||@PCHY(Y1) = C(1)||@PCHY(Y2) = C(2)||@PCHY(Y3) = C(3)|")

' The System's own TRANS= takes the word with its "@".
s3.makesystem(trans=@pchy) y1 @eqreg c
call lines("s3", "@STACKINST||@INST||@PCHY(Y1) = C(1)|")

' The estimates go with the old text.
s2.ls
s2.makesystem(coef=b, trans=log) y1 y2 @comreg c x1 ar(1) @eqreg x2 @inst z1
call lines("s2", "@STACKINST (Z1,*)||@INST||LOG(Y1) = B(1) + B(2)*X1 + B(3)*X2 + [AR(1)=B(4)]||LOG(Y2) = B(1) + B(2)*X1 + B(5)*X2 + [AR(1)=B(4)]|")
call fails("%c = s2.@command", "estimates are not valid")

' Lists that give no regressor, and names that are no objects.
call fails("g1.makesystem(name=s4) @inst z1", "Invalid system equation specification")
call fails("g1.makesystem(name=s5) c nosuch", "NOSUCH")
' Rebuilding from lists that give no equation leaves the text as it was.
call fails("s3.makesystem @eqreg c", "Invalid system equation specification")
system fresh
fresh.append y1 = c(1) + c(2)*x1
call fails("fresh.makesystem", "Invalid system equation specification")
call lines("fresh", "Y1 = C(1) + C(2)*X1")
if @isobject("s4") or @isobject("s5") then
  call fail("a refused MAKESYSTEM made a System")
endif
