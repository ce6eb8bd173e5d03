' The range, band and pair graph views of groups and matrices: the same
' graphs as the commands over the group's series or the matrix's columns.
' Six observations of x = 1..6, y = x^2, lo = y - 1, hi = y + 1; the
' matrix holds the same values by column (C1 = hi, C2 = lo, C3 = y,
' C4 = x). The counts are worked out by hand from them.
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
matrix(6, 4) m
for !i = 1 to 6
  m(!i, 1) = !i^2 + 1
  m(!i, 2) = !i^2 - 1
  m(!i, 3) = !i^2
  m(!i, 4) = !i
next

subroutine draws(string %g, scalar !symbols, scalar !joins)
  call isgraph(%g)
  call drawsgraph(%g, !symbols, !joins)
  call readshown(%g + ".eps")
  call readlabels(%g + ".eps")
endsub

subroutine pieces(string %g, scalar !pieces)
  if !marks_pieces <> !pieces then
    call fail(%g + " fills " + @str(!marks_pieces) + " pieces, not " + @str(!pieces))
  endif
endsub

' ERRBAR: a bar with two caps per observation and the third series as a
' symbol; the matrix's fourth column is beyond the three an error bar
' draws.
freeze(ge) g3.errbar
call draws("ge", 6, 18)
freeze(me) m.errbar
call draws("me", 6, 18)
' BAND: the first two fill five pieces, the third is a line of five joins,
' named in the legend before the band.
freeze(gb) g3.band
call draws("gb", 0, 5)
call pieces("gb", 5)
call shows("Y(HI,LO)")
' The matrix's four columns make two bands and no line.
freeze(mb) m.band
call draws("mb", 0, 0)
call pieces("mb", 10)
call shows("(C1,C2)(C3,C4)")
' SCATPAIRS and XYPAIRS of four series: two pairs of six points, x against
' y and lo against hi, so the horizontal axis runs to 36.
freeze(gsp) g4.scatpairs
call draws("gsp", 12, 6)
call haslabel("36")
freeze(gxp) g4.xypairs
call draws("gxp", 0, 10)
call haslabel("36")
freeze(msp) m.scatpair
call draws("msp", 12, 6)
freeze(mxp) m.xypair
call draws("mxp", 0, 10)
' XYBAR of hi, lo, y: a bar from i^2 + 1 to i^2 - 1 of height i^2 at each
' of the six observations; the matrix's fourth column is left over.
freeze(gxb) g3.xybar
call draws("gxb", 0, 0)
if !marks_fills <> 6 then
  call fail("the group's XYBAR fills " + @str(!marks_fills) + " bars")
endif
freeze(mxb) m.xybar
call draws("mxb", 0, 0)
if !marks_fills <> 6 then
  call fail("the matrix's XYBAR fills " + @str(!marks_fills) + " bars")
endif
' XYAREA: lo and y against hi, five pieces each, each area outlined by
' 1 + 5 + 5 joins (its first edge, then each piece's upper and lower
' edge); the matrix's three columns against C1, fifteen pieces.
freeze(gxa) g3.xyarea
call draws("gxa", 0, 22)
call pieces("gxa", 10)
freeze(mxa) m.xyarea
call draws("mxa", 0, 33)
call pieces("mxa", 15)
' SHOW builds the view and leaves no object.
show g3.band
show m.errbar
' Too few series or columns for the view; a series has no such view.
group g2 x y
vector(6) v = 1
call fails("freeze(bad1) g2.xybar", "Can not create graph of specified type from this object")
call fails("freeze(bad2) v.xyarea", "Can not create graph of specified type from this object")
call fails("freeze(bad3) v.scatpair", "Can not create graph of specified type from this object")
call fails("freeze(bad4) x.errbar", "ERRBAR is not a valid view for X")
for %bad bad1 bad2 bad3 bad4
  if @isobject(%bad) then
    call fail("a refused view left " + %bad)
  endif
next
