' On a panel page the PANEL option graphs the mean or the median of the
' cross-sections at each period, with bands, each cross-section apart or
' all combined; any other word is warned of and stacks the cross-sections.
' With one graph per series each series gets its own panel graphs. A
' program's graphs without the option stack the cross-sections, whatever
' panel mode the series keeps.
' warns: Warning: PANEL=AVERAGE is an unrecognized option for LINE and is ignored
include _graph_checks
include _shown_text
wfcreate a 1990 1994 4
series x = @mod(7 * (@obsnum - 1) + 3, 11)
line(n=g1, panel=mean2sd) x
call isgraph("g1")
line(n=g2, panel=medmxmn) x
call isgraph("g2")
g2.save(t=eps) panel_g2
call readshown("panel_g2.eps")
call shows("MedianMin. Max")
line(n=g9) x
call isgraph("g9")
g9.save(t=eps) panel_g9
call readshown("panel_g9.eps")
if @instr(%shown, "Median") > 0 then
  call fail("a program's graph took the stored median: [" + %shown + "]")
endif
line(n=g3, panel=average) x
call isgraph("g3")
line(n=g4, panel=individual) x
call isgraph("g4")
line(n=g5, panel=c) x
call isgraph("g5")
series y = x + 1
line(n=g6, m, panel=mean) x y
call isgraph("g6")
line(n=g7, m, panel=i) x y
call isgraph("g7")
bar(n=g8, m, panel=med25) x y
call isgraph("g8")
' The XY graphs: the combined mode draws each cross-section's points apart,
' the mean and median modes a point per cross-section; one graph per series
' makes the pairs' graphs, by cross-section in the individual mode.
scat(n=s1, panel=c) x y
call isgraph("s1")
s1.save(t=eps) s1
call readshown("s1.eps")
call shows("CROSSID=1")
call shows("CROSSID=4")
scat(n=s2, panel=mean) x y
call isgraph("s2")
series z = 2 * x
group gxyz x y z
freeze(s3) gxyz.scatmat(panel=c)
call isgraph("s3")
freeze(s4) gxyz.scat(m, panel=i)
call isgraph("s4")
xypair(n=s5, m, panel=median) x y z x
call isgraph("s5")
' One series has no pair to draw.
call fails("scat(n=bad1, panel=mean) x", "Can not create graph of specified type")
if @isobject("bad1") then
  call fail("a refused panel graph left bad1")
endif
