' A model made from a panel equation with fixed effects: the effects bracket
' of its forecasting equation becomes the series <name>_EFCT, filled with
' each observation's estimated effect, and the model's solution is the
' equation's fit. Reference values from R 4.2 on the same data:
' lm(inv ~ value + capital + factor(firm)) and lm(... + factor(year)), their
' fitted values at observations 1, 25 and 200 and the firm effects
' (intercepts less their mean). A name another object holds gives way to
' the next free suffix. The model evaluates the equation through its text
' with the coefficients substituted as the representations show them, so
' its solution is the fit to within 1e-3 (an ordinary equation's model
' agrees with its fit no closer).
include _panel_grunfeld
include ../../../lang/tests/programs/_fn_checks

subroutine solved(string %what, scalar got, scalar want)
  if @isna(got) or @abs(got - want) > 1e-3 then
    call fail(%what + " is " + @str(got, "g17") + ", not " + @str(want, "g17"))
  endif
endsub

equation ecx.ls(cx=f) inv c value capital
ecx.makemodel(mcx)
mcx.solve
call within("the effect of firm 1", ecx_efct(1), -11.5527780586, 1e-8)
call within("the effect of firm 2", ecx_efct(21), 160.649753128, 1e-8)
call within("the effect of firm 10", ecx_efct(200), 52.1760958595, 1e-8)
call solved("INV_0(1)", inv_0(1), 269.587596486)
call solved("INV_0(25)", inv_0(25), 414.408567761)
call solved("INV_0(200)", inv_0(200), 4.27578829895)

' period effects: a matrix that holds the name EPER_EFCT moves the series to
' the suffix 2 (the model reads the equation, and so makes the series, when
' it solves)
matrix(1, 1) eper_efct
equation eper.ls(per=f) inv c value capital
eper.makemodel(mper)
mper.solve
if not @isobject("eper_efct2") then
  call fail("the effects series did not move past the matrix EPER_EFCT")
endif
call solved("INV_0(1) with period effects", inv_0(1), 336.602213747)
call solved("INV_0(25) with period effects", inv_0(25), 217.492561662)
call solved("INV_0(200) with period effects", inv_0(200), -25.9531553859)

' an equation without estimates makes no model
equation enone
call fails("enone.makemodel(mnone)", "Equation estimates are not valid")
