' expect: Not available with this estimation method
' Recursive least squares of an instrumental-variables equation stops the
' program with the method's refusal.
include _rls_reference
equation eqiv.tsls y c x1 @ x2 dd
freeze(g1) eqiv.rls(r) ' stops here
