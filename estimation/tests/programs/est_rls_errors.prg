' The refusals of recursive least squares, one line each with the message
' it stops with.
include ../../../lang/tests/programs/_fn_checks
include _rls_reference

equation eqls.ls y c x1 x2
equation eqiv.tsls y c x1 @ x2 dd
equation eqnone
equation eqnl.ls y = c(1) + c(2) * exp(c(3) * x1)
smpl 1 4
equation eqshort.ls y c x1 x2
smpl @all
table(2, 2) r_cusum

call fails("freeze(e1) eqnone.rls(r)", "Equation estimates are not valid")
call fails("freeze(e2) eqiv.rls(r)", "Not available with this estimation method")
call fails("freeze(e3) eqiv.test(c)", "Not available with this estimation method")
call fails("freeze(e4) eqnl.rls(c)", "Not available with this estimation method")
call fails("freeze(e5) eqshort.rls(r)", "Insufficient number of observations")
call fails("freeze(e6) eqls.rls(v) c(9)", "C(9)")
call fails("freeze(e7) eqls.rls(c, s)", "already exists")
' a letter that names no view is refused, naming it
call fails("freeze(e8) eqls.rls(x)", "X is an unrecognized option for RLS")
' The refused save wrote nothing.
if @isobject("r_res") then
  call fail("a refused RLS(S) saved a series")
endif
