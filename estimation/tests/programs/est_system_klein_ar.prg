' Klein's consumption equation with an AR(1) error by TSLS: the instruments
' gain the lagged dependent variable and lagged regressors, and the
' estimates match the reference script's Gauss-Newton minimum of e'P_Z e.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system_cells
smpl 1921 1941
system kar
kar.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg) + [ar(1) = c(5)]
kar.append inst g t wg time p(-1) k(-1) x(-1)
c = 0
kar.tsls(c=1e-12)
for !j = 1 to 5
  call within("AR TSLS C(" + @str(!j) + ")", c(!j), ref_artsls_b{!j}, 1e-7)
next
freeze(karcov) kar.coefcov
for !j = 1 to 5
  call nearcell("AR TSLS variance of C(" + @str(!j) + ")", @val(karcov(!j + 1, !j + 1)), ref_artsls_v{!j})
next
