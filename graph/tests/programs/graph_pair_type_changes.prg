' The range and pair type words of graph objects. On a frozen graph they
' change the type in place and keep the series' line styles (so a line
' graph stays drawn with lines); the types that only data can make are
' refused. On a live graph they build the graph again from its series, as
' the group's view would. Six observations of x = 1..6, y = x^2,
' lo = y - 1, hi = y + 1; the counts are worked out by hand from them.
include _graph_checks
include _drawn_marks
include _shown_text
wfcreate u 6
series x = @obsnum
series y = x^2
series lo = y - 1
series hi = y + 1
group g3 hi lo y
group g4 x y lo hi

subroutine draws(string %g, scalar !symbols, scalar !joins)
  call isgraph(%g)
  call drawsgraph(%g, !symbols, !joins)
  call readshown(%g + ".eps")
  call readlabels(%g + ".eps")
endsub

' Frozen graphs.
' XY: y, lo and hi against x, each a line of five joins; the horizontal
' axis is x's, 1 to 6 (ticks 0 to 7).
freeze(f_xy) g4.line
f_xy.xy
call draws("f_xy", 0, 15)
call haslabel("7")
' XYPAIRS: x against y and lo against hi, two lines of five joins, with
' one legend entry per pair.
freeze(f_xp) g4.line
f_xp.xypairs
call draws("f_xp", 0, 10)
call haslabel("36")
call shows("(X,Y)(LO,HI)")
' ERRBAR of hi, lo, y: six bars with two caps each and six middle marks.
freeze(f_eb) g3.line
f_eb.errbar
call draws("f_eb", 6, 18)
' GRAPH shows the graph as it is: the error bars stay.
f_eb.graph
call draws("f_eb", 6, 18)
' The frozen graph keeps no data to build a band or XY bars from.
call fails("f_eb.band", "only supported on graphs that are linked to data")
call fails("f_eb.xybar", "only supported on graphs that are linked to data")
call fails("f_eb.xyarea", "only supported on graphs that are linked to data")
call draws("f_eb", 6, 18)

' Live graphs.
line(n=l3) hi lo y
l3.errbar
call draws("l3", 6, 18)
' BAND: hi and lo fill five pieces, y is a line of five joins; the legend
' names the line before the band.
l3.band
call draws("l3", 0, 5)
if !marks_pieces <> 5 then
  call fail("the live band fills " + @str(!marks_pieces) + " pieces")
endif
call shows("Y(HI,LO)")
' XYBAR: six bars from i^2 + 1 to i^2 - 1 of height i^2.
l3.xybar
call draws("l3", 0, 0)
if !marks_fills <> 6 then
  call fail("the live XYBAR fills " + @str(!marks_fills) + " bars")
endif
' XYAREA: lo and y against hi, five pieces each.
l3.xyarea
call draws("l3", 0, 22)
if !marks_pieces <> 10 then
  call fail("the live XYAREA fills " + @str(!marks_pieces) + " pieces")
endif
' SCATPAIR built from the data draws symbols: two pairs of six points (the
' second pair's symbol adds a stroke to each circle); XYPAIR joins them.
line(n=l4) x y lo hi
l4.scatpair
call draws("l4", 12, 6)
call haslabel("36")
l4.xypairs
call draws("l4", 0, 10)
call haslabel("36")
l4.graph
call draws("l4", 0, 10)
' Too few series for the type: the graph stays as it was.
line(n=l2) x y
call fails("l2.xybar", "Can not create graph of specified type from this object")
call draws("l2", 0, 10)
line(n=l1) x
call fails("l1.scatpairs", "Can not create graph of specified type from this object")
' A range graph of one series is drawn as its line.
l1.errbar
call draws("l1", 0, 5)
