' Equations in single-object images: STORE puts a GMM and a weighted
' least-squares equation into a database, FETCH brings them back with their
' members and output; an equation copied into another page and another
' workfile keeps its estimates.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference
include _eq_saved_checks

%members = "@r2 @se @ssr @dw @regobs @ncoef @df"
equation e_gmm.gmm q c p y @ y w1 w2
equation e_wls.ls(w=v, wtype=ivar, wscale=none) q c p y
call keepeq("e_gmm", %members + " @jstat")
call keepeq("e_wls", %members + " @logl")
dbcreate eqdb
store(d=eqdb) e_gmm e_wls
delete e_gmm e_wls
fetch(d=eqdb) e_gmm e_wls
call sameeq("e_gmm", %members + " @jstat")
call sameeq("e_wls", %members + " @logl")

!r2 = e_gmm.@r2
!j = e_gmm.@jstat
pagecreate(page=other) u 40
copy untitled\e_gmm other\e_copy
call within("@r2 of the copy in another page", e_copy.@r2, !r2, 0)
wfcreate(wf=second) u 40
copy untitled::untitled\e_gmm second::untitled\e_copy
call within("@jstat of the copy in another workfile", e_copy.@jstat, !j, 0)
