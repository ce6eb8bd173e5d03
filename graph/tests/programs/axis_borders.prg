' Axis borders: a histogram, kernel density or box plot of each series in
' a strip beside the axis it is drawn against. The graphs freeze, save and
' reopen with their strips; a word the option does not know is warned of
' and adds none.
' warns: Warning: AB=VIOLIN is an unrecognized option for SCAT and is ignored
include _graph_checks
include _shown_text
wfcreate u 60
series x = @sin(@obsnum) * 3 + @obsnum / 10
series y = @cos(@obsnum) + x
group g x y
freeze(s1) g.scat(ab=hist)
call isgraph("s1")
s1.save(t=eps) s1
call readshown("s1.eps")
call shows("X")
freeze(s2) g.scat(ab=boxplot)
call isgraph("s2")
freeze(s3) y.line(ab=kernel)
call isgraph("s3")
s3.save(t=png) s3
if @fileexist("s3.png") = 0 then
  call fail("the line with its kernel strip was not saved")
endif
freeze(s4) g.scat(ab=violin)
call isgraph("s4")
wfsave borders
close borders
wfopen borders
call isgraph("s1")
s1.save(t=png) s1again
if @fileexist("s1again.png") = 0 then
  call fail("the reopened graph with strips was not saved")
endif
