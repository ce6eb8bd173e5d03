' The refusals of the conditional covariance views and makers: a System not
' estimated, one estimated by SUR, an equation that is not in the System,
' correlations of one equation and a date outside the estimation sample;
' the spreadsheet list shows as a group spreadsheet.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
call fails("s2.makegarch", "estimates are not valid")
s2.sur
call fails("s2.makegarch", "Not available with this estimation method")
call fails("s2.makeloglike", "Not available with this estimation method")
s2.arch @ccc c arch(1) garch(1)
call fails("s2.makegarch(mat, date=5) y9", "variable Y9 is not a endogenous variable of S2")
call fails("s2.makegarch(cor) equation(1)", "Correlations are not available for the options chosen")
call fails("s2.makegarch(mat, date=2000, name=hx)", "2000 is not in the estimation sample")
freeze(gs) s2.garch(list)
if @isobject("gs") = 0 then
  call fail("the list form of the conditional covariances gives no spreadsheet")
endif
' After the refusals the defaults apply again: both equations, covariances.
s2.makegarch(name=g)
if not @isobject("g01_02") then
  call fail("MAKEGARCH after the refusals made no G01_02")
endif
