' Bars rise from zero: the automatic value axis of a bar graph reaches 0
' (labelled) even when every value is well above it; a range the user
' gives is kept.
include _graph_checks
include _shown_text
wfcreate a 1990 1994
series x = @mod(3*@obsnum, 5) + 3
bar(n=b) x
b.save(t=eps) bars
call readlabels("bars.eps")
call haslabel("0")
call haslabel("1990")
b.scale(l) range(2, 8)
b.save(t=eps) ranged
call readlabels("ranged.eps")
if @instr(%labels, "|0|") > 0 then
  call fail("the user's range 2 to 8 was widened to zero: " + %labels)
endif
call haslabel("2")
