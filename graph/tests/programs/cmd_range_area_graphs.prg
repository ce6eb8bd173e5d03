' The graph commands of lines, spikes, dots, areas, ranges, pies and bands,
' checked by what the saved picture draws. Six observations of
' x = 1..6, y = x^2, lo = y - 1, hi = y + 1, w = 7 - x; the counts below are
' worked out by hand from them: a line over six observations has five
' joins, a spike or a dot one mark per observation, an area one filled
' piece between each two observations.
include _graph_checks
include _drawn_marks
include _shown_text
wfcreate u 6
series x = @obsnum
series y = x^2
series lo = y - 1
series hi = y + 1
series w = 7 - x

subroutine draws(string %g, scalar !symbols, scalar !joins)
  call isgraph(%g)
  call drawsgraph(%g, !symbols, !joins)
endsub

' The picture saved last by draws fills these slices and pieces.
subroutine fills(string %g, scalar !slices, scalar !pieces)
  if !marks_slices <> !slices or !marks_pieces <> !pieces then
    call fail(%g + " fills " + @str(!marks_slices) + " slices and " + @str(!marks_pieces) + " pieces, not " + @str(!slices) + " and " + @str(!pieces))
  endif
endsub

' PLOT is LINE: two lines of five joins.
plot(n=p2) x y
call draws("p2", 0, 10)
' SPIKE: one stroke per observation of each of three series.
spike(n=s3) x y lo
call draws("s3", 0, 18)
' DOT: a symbol per observation and no joining line.
dot(n=d1) y
call draws("d1", 6, 0)
dot(n=d2) x y
call draws("d2", 12, 0)
' AREA: five pieces for each series, outlined by a vertical edge at the
' start and the upper and lower edge of each piece: 1 + 5 + 5 joins.
area(n=a1) y
call draws("a1", 0, 11)
call fills("a1", 0, 5)
area(n=a2) x y
call draws("a2", 0, 22)
call fills("a2", 0, 10)
' HILO: the high-low range of each observation; a third and a fourth
' series add the open and the close ticks; a fifth is not drawn.
hilo(n=h2) hi lo
call draws("h2", 0, 6)
hilo(n=h4) hi lo y y
call draws("h4", 0, 18)
hilo(n=h5) hi lo y y w
call draws("h5", 0, 18)
' ERRBAR: a bar with a cap at each end for each observation, and the
' third series as a symbol in between.
errbar(n=e2) hi lo
call draws("e2", 0, 18)
errbar(n=e3) hi lo y
call draws("e3", 6, 18)
call readlabels("e3.eps")
' A range graph has one legend entry, which is not drawn without a text:
' no series name is shown.
if @instr(%labels, "|HI|") > 0 or @instr(%labels, "|LO|") > 0 then
  call fail("the error bar graph shows series names: " + %labels)
endif
'' With the high series below the low one (x below y but at the first
' observation, where both are 1) the bar becomes a stub from each end:
' none at the first observation for HILO, which draws no range of one
' pixel, and a line there for ERRBAR; two stubs at each of the other five.
hilo(n=hx) x y
call draws("hx", 0, 10)
errbar(n=ex) x y
call draws("ex", 0, 12 + 1 + 10)
' One series is too few for a range or a band: it is drawn as a line.
errbar(n=e1) y
call draws("e1", 0, 5)
hilo(n=h1) y
call draws("h1", 0, 5)
band(n=b1) y
call draws("b1", 0, 5)
' PIE: a slice for each positive value; lo is 0 at the first observation,
' so 3 x 6 - 1 = 17 slices, and nothing is drawn in a plot area.
pie(n=pi3) x y lo
call draws("pi3", 0, 0)
call fills("pi3", 17, 0)
' BAND: series 1 and 2 fill five pieces between them; with a third series
' that one is a line of five joins. The legend names the line and then the
' pair, whose key is a box of its fill.
band(n=b2) lo hi
call draws("b2", 0, 0)
call fills("b2", 0, 5)
band(n=b3) lo hi w
call draws("b3", 0, 5)
call fills("b3", 0, 5)
call readshown("b3.eps")
call shows("W(LO,HI)")
band(n=b4) x y lo hi
call draws("b4", 0, 0)
call fills("b4", 0, 10)
