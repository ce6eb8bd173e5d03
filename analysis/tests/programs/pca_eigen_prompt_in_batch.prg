' The eigen view asks for its dialog with PROMPT; a program run has nobody
' to ask, so the options it was given stand, their mistakes too.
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
