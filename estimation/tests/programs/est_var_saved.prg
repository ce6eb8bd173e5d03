' An estimated VAR saves in a workfile and reloads estimated: its members
' and output are those it had; an unestimated VAR reloads unestimated.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 4 4 dlgdp dlcons dlinv @ c
scalar r2 = v1.@r2(2)
scalar logl = v1.@logl
scalar c23 = v1.c(2,3)
matrix se = v1.@coefse
var v0
wfsave varsaved
wfclose
wfopen varsaved
call within("@r2(2) after reload", v1.@r2(2), r2, 0)
call within("@logl after reload", v1.@logl, logl, 0)
call within("c(2,3) after reload", v1.c(2,3), c23, 0)
matrix se2 = v1.@coefse
call within("@coefse after reload", @max(@abs(se2 - se)), 0, 0)
if @len(v1.@command) <> @len("LS 1 2 4 4 DLGDP DLCONS DLINV @ C") or v1.@command <> "LS 1 2 4 4 DLGDP DLCONS DLINV @ C" then
  call fail("v1.@command after reload gives " + v1.@command)
endif
freeze(t1) v1.output
v1.arroots(save=roots)
call within("roots after reload", @rows(roots), 12, 0)
call fails("scalar s = v0.@logl", "estimates are not valid")
' The reloaded VAR estimates again (without the constant: the reloaded
' page has no coefficient vector C).
v1.ls 1 2 dlgdp dlcons @
call within("@neqn after re-estimation", v1.@neqn, 2, 0)
