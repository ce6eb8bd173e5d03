' The label series of live graphs: a saved picture shows its texts, the
' name outlasts an update, the members of a multiple graph label by it,
' and a graph whose updating is switched off keeps the texts it showed.
include _graph_checks
include _shown_text
wfcreate a 1990 1999
series x = @trend
series y = x^2
alpha names = "yr" + @str(1990 + x)
line(n=one) x
one.setobslabel(series) names
series x = x + 1
one.update
one.save(t=eps) one
call readlabels("one.eps")
call haslabel("yr1990")
call haslabel("yr1998")
' The members take the name from a template with its axes.
line(m, n=mg) x y
mg.template(a) one
mg.save(t=eps) members
call readlabels("members.eps")
call haslabel("yr1992")
if @instr(%labels, "|92|") > 0 then
  call fail("a member is labelled by dates: " + %labels)
endif
mg.setupdate(off)
alpha names = "new"
mg.save(t=eps) frozen
call readlabels("frozen.eps")
call haslabel("yr1994")
if @instr(%labels, "|new|") > 0 or @instr(%labels, "|94|") > 0 then
  call fail("the frozen graph does not keep the texts it showed: " + %labels)
endif
call fails("mg.setobslabel(series) names", "Cannot modify obs labels on a multiple graph")
