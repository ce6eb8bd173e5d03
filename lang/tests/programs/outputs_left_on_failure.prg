' A procedure or command that fails at its last step leaves the page's
' objects as they were: the outputs it made before the step go again, an
' object it replaced comes back, and a declaration with its procedure that
' fails (FACTOR F1.ML of a graph) leaves no declared object. Each case names
' as its last output an object no output can replace (the graph KGR).
' Before, MAKEDERIVS, MAKEGRADS, MAKEPCOMP, LRCOV(OUT=), READ, DATA, MTOS,
' FORECAST and FACTOR left their first outputs behind.
include _fn_checks

subroutine fresh
  close @all
  wfcreate(wf=lf) a 1920 1941
  rndseed 7
  for %s cn p wp i k x wg
    series {%s} = 50 + 10 * nrnd
  next
  equation eq1.ls cn c p wp
  group gg cn p wp
  graph kgr.line cn
endsub

subroutine before
  %before = @wlookup("*")
  !errors = @errorcount
endsub

' The statement failed with one error and the page holds what it held.
subroutine after(string %case)
  if @errorcount - !errors <> 1 then
    %failed = %failed + " [" + %case + ": " + @str(@errorcount - !errors) + " errors]"
  endif
  if @wlookup("*") <> %before then
    %failed = %failed + " [" + %case + ": left " + @wlookup("*") + "]"
  endif
endsub

string %failed = ""
setmaxerrs 100000
call fresh
call before
eq1.makederivs d1 d2 kgr
call after("makederivs")
call fresh
series d1 = 1
call before
eq1.makederivs d1 d2 kgr
call after("makederivs over a series")
if @max(d1) <> 1 or @min(d1) <> 1 then
  %failed = %failed + " [makederivs: the series it replaced did not come back]"
endif
call fresh
call before
eq1.makederivs(n=kgr) d1 d2 d3
call after("makederivs into a group")
call fresh
call before
eq1.makegrads g1 g2 kgr
call after("makegrads")
call fresh
call before
eq1.forecast f1 kgr
call after("forecast")
call fresh
call before
eq1.fit f1 kgr
call after("fit")
call fresh
call before
gg.makepcomp pc1 pc2 kgr
call after("makepcomp")
call fresh
call before
gg.makepcomp(eigval=ev, eigvec=kgr) pc1 pc2
call after("makepcomp with its matrices")
call fresh
call before
gg.makewhiten w1 w2 kgr
call after("makewhiten")
call fresh
call before
gg.lrcov(out=kgr)
call after("lrcov")
call fresh
call before
cn.hpf t1 @ kgr
call after("hpf")
call fresh
call before
data a1 a2 kgr
call after("data")
call fresh
write(nonames) out.txt cn p
call before
read(nonames) out.txt r1 r2 kgr
call after("read")
call fresh
matrix(22, 3) m3 = 1
call before
mtos(m3, g3, "1930 nosuch")
call after("mtos")
call fresh
call before
factor f1.ml cn p kgr
call after("factor")
call fresh
factor f1.ml cn p wp i k x wg
call before
f1.makescores s1 kgr
call after("makescores")
call fresh
var v1.ls 1 1 cn p
call before
v1.makeresids r1 kgr
call after("var makeresids")
call fresh
alpha al = @str(cn)
call before
al.makemap am kgr
call after("makemap")
clearerrs
setmaxerrs 1
close @all
if %failed <> "" then
  call fail(%failed)
endif
