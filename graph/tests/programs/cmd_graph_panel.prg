' On a panel page the PANEL option graphs the mean or the median of the
' cross-sections at each period, with bands; any other word stacks the
' cross-sections. One graph per cross-section is not built yet.
include _graph_checks
wfcreate a 1990 1994 4
series x = @mod(7 * (@obsnum - 1) + 3, 11)
line(n=g1, panel=mean2sd) x
call isgraph("g1")
line(n=g2, panel=medmxmn) x
call isgraph("g2")
line(n=g3, panel=average) x
call isgraph("g3")
call fails("line(n=bad1, panel=individual) x", "LINE Not yet implemented in this version")
if @isobject("bad1") then
  call fail("a refused panel graph left bad1")
endif
