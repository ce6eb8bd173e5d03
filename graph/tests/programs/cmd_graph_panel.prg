' On a panel page the PANEL option graphs the mean or the median of the
' cross-sections at each period, with bands, each cross-section apart or
' all combined; any other word stacks the cross-sections. The panel forms
' of one graph per series are not built yet.
include _graph_checks
wfcreate a 1990 1994 4
series x = @mod(7 * (@obsnum - 1) + 3, 11)
line(n=g1, panel=mean2sd) x
call isgraph("g1")
line(n=g2, panel=medmxmn) x
call isgraph("g2")
line(n=g3, panel=average) x
call isgraph("g3")
line(n=g4, panel=individual) x
call isgraph("g4")
line(n=g5, panel=c) x
call isgraph("g5")
series y = x + 1
call fails("line(n=bad1, m, panel=mean) x y", "LINE Not yet implemented in this version")
if @isobject("bad1") then
  call fail("a refused panel graph left bad1")
endif
