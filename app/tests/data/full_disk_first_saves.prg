' The files of every writer of output, written while the small file system
' has room (full_disk_writers_test.py); the objects go to a workfile beside
' it for the second run, full_disk_saves_again.prg, which finds the disk full.
wfcreate u 50
rndseed 5
series x = nrnd
series y = x + nrnd
graph g.line x y
table(3,3) tb
tb(1,1) = "hello"
text tx
tx.append some text
spool sp
sp.append tb
pagesave(type=text) page.csv
pagesave(type=stata) page.dta
pagesave(type=spss) page.sav
pagesave(type=spssport) page.por
pagesave(type=sasxport) page.xpt
pagesave(type=excel) page.xls
pagesave(type=lotus) page.wk1
g.save(t=png) gpng
g.save(t=eps) geps
g.save(t=bmp) gbmp
g.save(t=gif) ggif
g.save(t=jpg) gjpg
g.save(t=wmf) gwmf
g.save(t=emf) gemf
tb.save(t=csv) tb.csv
tb.save(t=html) tb.htm
tb.save(t=rtf) tb.rtf
tb.save(t=text) tb.txt
tx.save tx.txt
sp.save(t=rtf) sp.rtf
sp.save(t=csv) sp.csv
sp.save(t=text) sp.txt
wfsave w.wf1
wfsave ../objects.wf1
