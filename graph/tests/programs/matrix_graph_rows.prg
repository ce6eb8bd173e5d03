' A matrix's line and bar graphs are drawn over its rows, numbered from 1,
' not over the dates of the workfile's page: the five rows of a matrix on
' an annual page of 30 years label the axis 1 to 5, read back from the
' saved EPS pictures.
include _graph_checks
include _shown_text
wfcreate a 1990 2019
matrix(5, 2) m
m.fill 1, 2, 3, 4, 5, 5, 4, 3, 2, 1
for %kind line bar
  freeze(g_{%kind}) m.{%kind}
  g_{%kind}.save(t=eps) {%kind}
  call readlabels(%kind + ".eps")
  call haslabel("1")
  call haslabel("5")
  if @instr(%labels, "|1990|") > 0 or @instr(%labels, "|1995|") > 0 then
    call fail("the " + %kind + " graph is not drawn over the rows: " + %labels)
  endif
next
