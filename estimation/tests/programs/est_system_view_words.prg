' The views of an estimated System read its estimates and leave the
' coefficient vector as the user set it; UPDATECOEF puts the estimates
' back; RESIDCOR is the correlation of RESIDCOV; the views of subsystems
' not in this version say so, and the likelihood views need ARCH.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.append inst g t wg time p(-1) k(-1) x(-1)
klein.tsls
c = 7
freeze(tw) klein.wald c(2) = c(3)
freeze(tc) klein.coefcov
freeze(to) klein.output
for !j = 1 to 12
  if c(!j) <> 7 then
    call fail("a view changed C(" + @str(!j) + ") to " + @str(c(!j)))
  endif
next
' The Wald table heads with the System.
if tw(1, 1) <> "Wald Test:" or tw(2, 1) <> "System: KLEIN" then
  call fail("the Wald table's head reads " + tw(1, 1) + " / " + tw(2, 1))
endif
klein.updatecoef
call within("UPDATECOEF C(2)", c(2), ref_tsls_b2, 1e-10)
freeze(tv) klein.residcov
freeze(tr) klein.residcor
call nearcell("correlation 12", @val(tr(2, 3)), ref_tsls_s12 / @sqrt(ref_tsls_s11 * ref_tsls_s22))
call nearcell("correlation 11", @val(tr(2, 2)), 1)
freeze(te) klein.ellipse c(2), c(3)
if @len(te.@type) <> @len("GRAPH") or te.@type <> "GRAPH" then
  call fail("ELLIPSE gave a " + te.@type)
endif
call fails("klein.makeloglike ll", "Not available with this estimation method")
call fails("freeze(tl) klein.loglike", "Not available with this estimation method")
system fresh
fresh.append cn = c(1) + c(2)*p
call fails("freeze(tf) fresh.coefcov", "estimates are not valid")
' MAKEENDOG places the group of the dependent variables, the series of a
' transformed left side included.
system kl
kl.append cn = c(1) + c(2)*p
kl.append log(wp) = c(3) + c(4)*x
kl.makeendog gdep
if gdep.@count <> 2 or @trim(gdep.@members) <> "CN WP" then
  call fail("MAKEENDOG gives " + gdep.@members)
endif
' MODEL makes a model linked to the estimated System; before estimation it
' is refused.
klein.makemodel mk
if not @isobject("mk") then
  call fail("MAKEMODEL makes no model")
endif
call fails("kl.model mk2", "estimates are not valid")
' APPEND changes the specification: the estimates go with it.
klein.append @inst g
call fails("freeze(tgone) klein.output", "estimates are not valid")
