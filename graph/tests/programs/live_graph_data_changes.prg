' A live graph updating automatically follows its members' data: new
' values, a member deleted and a member named again all reach the graph it
' builds next, read back here from the value axis labels of saved EPS
' pictures.
include _graph_checks
include _shown_text
wfcreate a 1990 1999
series x = @trend
series y = 2
line(n=g1) x y
g1.setupdate(a)
freeze(g0) g1
g0.save(t=eps) first
call readlabels("first.eps")
call haslabel("0")
call haslabel("10")

' New values of a member: x runs from 1,000 to 1,009, y stays 2.
series x = 1000 + @trend
freeze(g2) g1
g2.save(t=eps) changed
call readlabels("changed.eps")
call haslabel("1,000")
call haslabel("1,200")
if @instr(%labels, "|10|") > 0 then
  call fail("the old axis is still shown: " + %labels)
endif

' A deleted member draws nothing; y alone sets the axis.
delete x
freeze(g3) g1
g3.save(t=eps) deleted
call readlabels("deleted.eps")
call haslabel("3")
if @instr(%labels, "1,000") > 0 then
  call fail("the deleted member is still drawn: " + %labels)
endif

' A series named x again is the member once more: 50 to 59 with y = 2.
series x = 50 + @trend
freeze(g4) g1
g4.save(t=eps) again
call readlabels("again.eps")
call haslabel("0")
call haslabel("60")
call isgraph("g1")

' A deleted live graph leaves its members' data behind unharmed.
delete g1
series x = 7
if @max(x) <> 7 then
  call fail("x was not set after the live graph went")
endif
