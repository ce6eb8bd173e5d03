' The XY graph commands that pair series or take them in threes:
' SCATPAIR and XYPAIR plot series 1 against 2, 3 against 4 and so on,
' XYBAR draws a bar from x-from to x-to of the given height for each
' triple, XYAREA fills under each series against the first. Six
' observations of x = 1..6, y = x^2, lo = y - 1, hi = y + 1, w = 7 - x;
' the counts below are worked out by hand from them.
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
  call readlabels(%g + ".eps")
endsub

subroutine barsof(string %g, scalar !bars)
  if !marks_fills <> !bars then
    call fail(%g + " fills " + @str(!marks_fills) + " bars, not " + @str(!bars))
  endif
endsub

' Two pairs of six points; the second pair's symbol adds a stroke of its
' own to each circle. With lo (0 to 35) as the X of the second pair the
' horizontal axis runs to 36 (ticks 0, 4, ..., 36); the vertical one, of
' y and hi (1 to 37), ticks by 5 to 40.
scatpair(n=sp4) x y lo hi
call draws("sp4", 12, 6)
call haslabel("36")
call haslabel("40")
' XYPAIR joins each pair's points: 2 x 5 joins. A fifth series has no
' partner and is not drawn.
xypair(n=xp4) x y lo hi
call draws("xp4", 0, 10)
call haslabel("36")
xypair(n=xp5) x y lo hi w
call draws("xp5", 0, 10)
' With three series or fewer there are no pairs: SCATPAIR is a scatter and
' XYPAIR an XY line of y and lo against x, whose axis runs from 0 to 7.
scatpair(n=sp3) x y lo
call draws("sp3", 12, 6)
call haslabel("7")
if @instr(%labels, "|36|") > 0 then
  call fail("a three-series SCATPAIR paired its series: " + %labels)
endif
xypair(n=xp3) x y lo
call draws("xp3", 0, 10)
call haslabel("7")
' XYBAR of x, y, lo: bars from i to i^2 of height i^2 - 1; the first has
' height 0 and is a line at the base, the other five are filled.
xybar(n=xb3) x y lo
call draws("xb3", 0, 1)
call barsof("xb3", 5)
' A second triple (hi, w, w) draws six more bars, all of positive height.
xybar(n=xb6) x y lo hi w w
call draws("xb6", 0, 1)
call barsof("xb6", 11)
' XYAREA fills five pieces under each series against x, outlined by
' 1 + 5 + 5 joins.
xyarea(n=xa2) x y
call draws("xa2", 0, 11)
if !marks_pieces <> 5 then
  call fail("XYAREA of one series fills " + @str(!marks_pieces) + " pieces")
endif
xyarea(n=xa3) x y lo
call draws("xa3", 0, 22)
if !marks_pieces <> 10 then
  call fail("XYAREA of two series fills " + @str(!marks_pieces) + " pieces")
endif
' Too few series: no graph is made.
call fails("xybar(n=bad1) x y", "Can not create graph of specified type from this object")
call fails("xyarea(n=bad2) x", "Can not create graph of specified type from this object")
call fails("scatpair(n=bad3) x", "Can not create graph of specified type from this object")
for %bad bad1 bad2 bad3
  if @isobject(%bad) then
    call fail("a refused graph command left " + %bad)
  endif
next
