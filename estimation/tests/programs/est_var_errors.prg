' The likely mistakes with VAR LS: lags that do not come in pairs or
' overlap, no lags inside a program, no endogenous variable, no
' coefficients, too few observations, a name of another type, statistics
' without an equation index, an unestimated VAR. A failed re-estimate keeps
' the specification and results the VAR had.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons
scalar r2 = v1.@r2(1)
call fails("v1.ls 1 dlgdp dlcons", "Illegal lag specification")
call fails("v1.ls 1 2 2 3 dlgdp dlcons", "Illegal lag specification")
call fails("v1.ls dlgdp dlcons", "No lag specification provided for VAR estimation")
call fails("v1.ls 1 2 @ c", "VAR estimation requires at least one endogenous variable")
call fails("v1.ls 0 0 dlgdp @", "no coefficients to estimate")
call fails("v1.ls 1 2 dlgdp nosuch", "NOSUCH")
call within("v1.@r2(1) after the failures", v1.@r2(1), r2, 0)
if @len(v1.@command) <> @len("LS 1 2 DLGDP DLCONS @ C") or v1.@command <> "LS 1 2 DLGDP DLCONS @ C" then
  call fail("a failed estimate changed the specification to " + v1.@command)
endif
call fails("scalar s = v1.@r2", "Invalid (or no) equation number specified")
call fails("scalar s = v1.@r2(3)", "Invalid (or no) equation number specified")
call fails("scalar s = v1.c(1,6)", "out of range")
call fails("var dlgdp.ls 1 2 dlcons", "DLGDP")

' The exogenous list: "C" by default, none after a lone "@", or as given.
var v2.ls 1 1 dlgdp dlcons @
call within("no constant: @ncoef", v2.@ncoef, 4, 0)
var v3.ls 1 1 dlgdp dlcons @ c dlinv
call within("C and DLINV: @ncoef", v3.@ncoef, 8, 0)

smpl 1959q1 1960q1
call fails("var v4.ls 1 2 dlgdp dlcons", "Insufficient number of observations to estimate 5 coefficients per equation in VAR")
smpl @all
if @isobject("v4") then
  call fail("a failed VAR V4 leaves V4 behind")
endif

var v5
call fails("freeze(t5) v5.output", "estimates are not valid")
call fails("scalar s = v5.@logl", "estimates are not valid")

' VAREST estimates an unnamed VAR.
varest 1 2 dlgdp dlcons
