' The representations of a pool written out for each member (written to the
' files compared with pool_representations.expected/): Y? C X? on members _A
' and _B with coefficient references and with the estimates, negative ones
' with " - "; the effects and a coefficient vector of its own; and the
' System of MAKESYSTEM with a common instrument the same for every member
' (@STACKINST (Z,*)), one that differs by member and a member-specific one.
wfcreate a 2001 2008
pool p _a _b
series x_a = @trend + 1
series x_b = @sin(@trend)
series w_a = @cos(@trend)
series w_b = @trend * @trend / 10
series z = @sin(2 * @trend)
series y_a = 1 - 2 * x_a + @sin(3 * @trend)
series y_b = 0.5 - 2.5 * x_b + @cos(2 * @trend)
p.ls y? c x?
freeze(r1) p.representations
r1.save rep.txt
p.ls(cx=f, coef=b) y? c x?
freeze(r2) p.representations
r2.save rep_effects.txt
p.makesystem(name=s1) y? c x? @inst z w? @cxinst x?(-1)
freeze(r3) s1.spec
r3.save system.txt
if p.@ncrossest <> 2 then
  seterr "the pool has " + @str(p.@ncrossest) + " estimated members"
endif
