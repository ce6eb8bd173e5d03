' The views of a logit equation against make_discrete_references.py and
' the data: the dependent variable's frequencies, the means by outcome,
' the classification at the cutoff 0.4, and the Hosmer-Lemeshow and
' Andrews statistics over ten groups of the fitted risk; the views refuse
' a least-squares equation and a distinct-value grouping beyond the cell
' limit.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

equation e.logit(c=1e-12) yb c x1 x2
freeze(tf) e.depfreq
call within("count of zeros", @val(tf(8, 2)), 40 - @sum(yb), 0)
call within("count of ones", @val(tf(9, 2)), @sum(yb), 0)
freeze(tm) e.means
series x1ones = x1 * yb
call within("mean of X1 for ones", @val(tm(9, 3)), @sum(x1ones) / @sum(yb), 1e-6)
freeze(tp) e.predict(0.4)
call within("zeros above the cutoff", @val(tp(10, 2)), ref_hits0, 0)
call within("ones above the cutoff", @val(tp(10, 3)), ref_hits1, 0)
freeze(tg) e.testfit(h)
call within("Hosmer-Lemeshow", @val(tg(23, 4)), ref_hl, 5e-5)
call within("Andrews", @val(tg(24, 4)), ref_andrews, 5e-5)

equation l.ls yb c x1 x2
call fails("freeze(tx) l.predict", "Not available with this estimation method")
call fails("freeze(ty) e.testfit(v, l=10, s=x1)", "cells exceeds current limit of")
