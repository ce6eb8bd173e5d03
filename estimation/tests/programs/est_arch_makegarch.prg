' MAKEGARCH saves the conditional variance, which follows the GARCH(1,1)
' recursion of the estimates over the residuals; without a name it takes
' the next free name from GARCH, an existing series keeps its identity and
' receives the values, and the component model saves its permanent part
' after "@"; a name held by an object of another kind is refused (error 8,
' "already exists"). The GARCH view freezes as a graph of the standard deviation,
' or with V of the variance.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

equation eqg.arch(1,1,c=1e-10) y c x
eqg.makegarch hv
series gap = hv - (eqg.@coefs(3) + eqg.@coefs(4) * resid(-1)^2 + eqg.@coefs(5) * hv(-1))
smpl 2 300
call within("recursion", @max(@abs(gap)), 0, 1e-12)
smpl @all
' The first variance stands on the backcast: the residual variance smoothed
' back over the residuals with weight 0.7.
!v = @sumsq(resid) / 300
for !t = 300 to 1 step -1
  !v = 0.3 * resid(!t)^2 + 0.7 * !v
next
call within("first variance", hv(1), eqg.@coefs(3) + (eqg.@coefs(4) + eqg.@coefs(5)) * !v, 1e-12)

eqg.makegarch
if not @isobject("garch01") then
  seterr "MAKEGARCH without a name made no GARCH01"
endif
call within("unnamed", @max(@abs(garch01 - hv)), 0, 0)

series kept = 0
eqg.makegarch kept
call within("existing series", @max(@abs(kept - hv)), 0, 0)

' A name another kind of object holds is refused as taken, and the
' permanent part of a component model is not made half: neither series stays.
matrix taken = 1
call fails("eqg.makegarch taken", "TAKEN already exists")
if @len(taken.@type) <> @len("MATRIX") or taken.@type <> "MATRIX" then
  call fail("the matrix TAKEN was replaced")
endif

equation eqc.arch(cgarch) y c x
call fails("eqc.makegarch hc2 @ taken", "TAKEN already exists")
if @isobject("hc2") then
  call fail("MAKEGARCH left HC2 behind after its permanent part failed")
endif
eqc.makegarch hc @ qc
' omega, rho, phi, alpha, beta: the permanent recursion.
series pgap = qc - (eqc.@coefs(3) + eqc.@coefs(4) * (qc(-1) - eqc.@coefs(3)) + eqc.@coefs(5) * (resid(-1)^2 - hc(-1)))
smpl 2 300
call within("permanent recursion", @max(@abs(pgap)), 0, 1e-10)
smpl @all

freeze(g_sd) eqg.garch
freeze(g_var) eqg.garch(v)
freeze(g_comp) eqc.garch
for %g g_sd g_var g_comp
  if @isobject(%g) = 0 then
    seterr %g + " was not made"
  endif
next
