' Categorical graphs of a group: contracted bars and lines by within
' factors, a member graph per across combination titled by it, box plots
' and raw lines by category, distribution and quantile layers by category,
' and the XY form of the means. The size limits and a factor listed twice
' are refused with their messages.
include _graph_checks
include _shown_text
wfcreate u 12
series f = @mod(@obsnum, 3)
series h = @obsnum > 6
series x = @obsnum
series y = 2 * @obsnum
group g x y
group g1 x
freeze(c1) g1.bar(contract=sum) within(f, label=both) within(h, label=both)
call isgraph("c1")
c1.save(t=eps) c1
call readshown("c1.eps")
call shows("X")
'' Each bar of a row is labelled, the row's category beyond.
call readlabels("c1.eps")
call haslabel("H=1")
call haslabel("F=2")
freeze(c2) g.bar(contract=mean) across(h, label=both) within(f)
call isgraph("c2")
c2.save(t=eps) c2
call readshown("c2.eps")
call shows("H=0, X")
call shows("H=1, X")
call shows("H=1, Y")
freeze(c3) g1.line(contract=median) within(f) within(h)
call isgraph("c3")
freeze(c4) g1.boxplot within(f, label=both)
call isgraph("c4")
'' The boxes are labelled by their categories.
c4.save(t=eps) c4
call readlabels("c4.eps")
call haslabel("F=2")
c4.save(t=png) c4
if @fileexist("c4.png") = 0 then
  call fail("the box plots by category were not saved")
endif
freeze(c5) g1.line within(f)
call isgraph("c5")
'' Distribution and quantile layers by category name their category first.
freeze(c8) g1.distplot within(f, label=both)
c8.save(t=eps) c8
call readshown("c8.eps")
call shows("F=1 Histogram")
call shows("F=2 Histogram")
freeze(c9) g1.qqplot within(f, label=both)
c9.save(t=eps) c9
call readshown("c9.eps")
call shows("F=0 Quantiles of X")
freeze(c6) g.scat(contract=mean) within(f)
call isgraph("c6")
freeze(c7) g.bar(contract=mean)
call isgraph("c7")
'' Frozen categorical graphs are kept with the workfile.
wfsave catgraphs
close catgraphs
wfopen catgraphs
call isgraph("c1")
call isgraph("c2")
call isgraph("c4")
c2.save(t=eps) c2again
call readshown("c2again.eps")
call shows("H=1, Y")
call fails("freeze(e1) g1.bar(contract=mean) within(f) within(f)", "is listed as a factor multiple times")
call fails("freeze(e2) g1.bar(contract=mean) within(nosuch)", "NOSUCH")
wfcreate u 1100
series v = @obsnum
series k1 = @mod(@obsnum, 201)
series k2 = @mod(@obsnum, 1001)
series k3 = @mod(@obsnum, 300)
group one v
call fails("freeze(e3) one.bar(contract=mean) across(k1, bintype=none)", "Categorization generates too many graphs")
call fails("freeze(e4) one.bar(contract=mean) within(k2, bintype=none)", "Too many categories within graph")
call fails("freeze(e5) one.line within(k3, bintype=none)", "Too many graph elements (lines or bars)")
'' Raw observations across a factor: each member's line runs over its
'' own observations, labelled by their dates.
wfcreate a 1990 2013
series f = @mod(@obsnum, 2)
series x = @obsnum
group g1 x
freeze(r1) g1.line across(f, label=both)
call isgraph("r1")
r1.save(t=eps) r1
call readlabels("r1.eps")
call haslabel("F=1")
call haslabel("2011")
