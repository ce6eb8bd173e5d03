' NAME names a series in what the graph shows: a graph of two series in its
' legend, a graph of one series in the title that shows the series' name in
' place of a legend.
include _graph_checks
include _shown_text
wfcreate u 10
series x = @trend
series y = 2 * @trend
graph one.line x
one.name(1) Output
one.save(t=eps) one
call readshown("one.eps")
call shows("Output")
call readlabels("one.eps")
if @instr(%labels, "|X|") > 0 then
  call fail("the graph of one series still shows X: " + %labels)
endif
graph two.line x y
two.name(2) Doubled
two.save(t=eps) two
call readshown("two.eps")
call shows("Doubled")
