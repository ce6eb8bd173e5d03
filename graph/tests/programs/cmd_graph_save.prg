' The SAVE, METAFILE and PS procedures write each kind of graphics file;
' a name keeps its case and takes the kind's extension; resolution, units
' and sizes are checked. PRINT under OUTPUT puts graphs in its file.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x^2
line(n=g) x y
g.save(t=png, w=800, u=pixels) Pixels
g.save(t=eps, w=6, h=2) wide.png
g.save(-c, t=eps, land) Gray
g.save(t=wmf, d=9999) old
g.save(t=bmp, w=2, u=in, d=72) small
g.save(t=jpg, h=5, u=cm) photo
g.save(t=gif) MYFILE
' (an unoffered T= word writes the metafile too, and says so on standard error)
g.save(trans) plain
g.save(t=png, -trans, w=2*3) formula
g.metafile(o) mf.png
g.metafile(c) emf
g.ps(c) post
for %f Pixels.png wide.eps Gray.eps old.wmf small.bmp photo.jpg MYFILE.gif plain.emf formula.png mf.wmf emf.emf post.eps
  if @fileexist(%f) = 0 then
    call fail(%f + " was not written")
  endif
next
call fails("g.save(t=eps, u=pixels) x", "Pixels is not a valid unit")
call fails("g.save(t=wmf, d=0) x", "Invalid dots per inch setting")
call fails("g.save(t=png, d=10000) x", "Invalid dots per inch setting")
call fails("g.save(t=png)", "No file name specified")
for %f x.eps x.wmf x.png
  if @fileexist(%f) then
    call fail("a refused save wrote " + %f)
  endif
next
freeze(f) x.line
output(r) printed
print g
print f
output off
if @fileexist("printed.rtf") = 0 then
  call fail("the printed graphs were not written")
endif
' A live graph freezes as a plain graph, of another type when asked.
freeze(frozen) g
freeze(frozenbar) g.bar
call isgraph("frozen")
call isgraph("frozenbar")
frozenbar.save(t=png) FrozenBar
if @fileexist("FrozenBar.png") = 0 then
  call fail("the frozen graph was not saved")
endif
