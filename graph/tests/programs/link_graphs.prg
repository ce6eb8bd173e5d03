' LINE over links draws each link at the frequency of its source page: the
' months of the quarters in the sample; a group's members of the graph's
' page stay on its calendar. WF draws the link's values on this page. A
' link whose source page is missing is graphed as an ordinary series.
include _graph_checks
include _shown_text

wfcreate(wf=lk, page=months) m 2000m01 2001m12
series v = 100 * (@month = 2)
pagecreate(page=quarters) q 2000 2001
series w = 10 * @trend
link lv
lv.linkto months\v
smpl 2001q1 2001q2
line(n=g1) lv
call isgraph("g1")
g1.save(t=eps) g1
call readlabels("g1.eps")
' The months set the value axis: February's 100 is drawn, where the
' quarterly averages would reach 33.3 only.
call haslabel("LV")
call haslabel("100")

group gg w lv
line(n=g2) gg
call isgraph("g2")

' WF: the link's quarterly averages, 33.3 in each quarter.
line(n=g3, wf) lv
call isgraph("g3")
g3.save(t=eps) g3
call readlabels("g3.eps")
if @instr(%labels, "|100|") > 0 then
  seterr "the quarterly averages reach 100: [" + %labels + "]"
endif

' A link that cannot be followed is drawn like any series.
link broken
broken.linkto nopage\v
line(n=g4) broken
call isgraph("g4")
