' The principal components and eigen views ask for their dialogs with
' PROMPT; a program run has nobody to ask, so the options it was given
' stand, their mistakes too.
include ../../../data/tests/programs/_view_checks

wfcreate u 5
sym(2) s
s.fill 2, 1, 2
' [[2, 1], [1, 2]]: eigenvalues 3 and 1.
freeze(et) s.eigen(prompt, eigval=ev)
if @abs(ev(1) - 3) > 1e-12 or @abs(ev(2) - 1) > 1e-12 then
  seterr "the eigenvalues from the given options are wrong"
endif
call fails("freeze(e0) s.eigen(prompt, out=graph, mineigen=100)", "of retained components specified")

' Columns x = 1..4 and 2x: covariance eigenvalues 5 var(x) = 6.25 and 0.
matrix(4, 2) m
m.fill 1, 2, 3, 4, 2, 4, 6, 8
freeze(pt) m.pcomp(prompt, cov, eigval=pv)
if @abs(pv(1) - 6.25) > 1e-9 or @abs(pv(2)) > 1e-9 then
  seterr "the principal components from the given options are wrong"
endif
