' Observations the sample leaves out: a bar graph closes them up, marks the
' join with a line across the plot under SEGMENT and keeps their place
' under PAD; a line's two segments meet at the mark. The bars and marks
' are read back from saved EPS pictures: each bar is filled from the
' "X Y moveto" after a "/RectforFill" line, a mark is a one-point line.
include _graph_checks
include _shown_text
wfcreate a 1990 1999
series x = @trend
series y = 3 + x
smpl if x <> 4
freeze(g) y.bar
freeze(h) y.line

' The left x of each bar in !nbars and vector bars, the x of each mark in
' !nmarks and vector marks.
subroutine readbars(string %file)
  if @isobject("gap_eps") then
    delete gap_eps
  endif
  text gap_eps
  gap_eps.append(file) {%file}
  vector(20) bars
  vector(20) marks
  !nbars = 0
  !nmarks = 0
  !n = gap_eps.@linecount
  for !i = 1 to !n - 4
    %line = gap_eps.@line(!i)
    if %line = "/RectforFill {gsave newpath" then
      !nbars = !nbars + 1
      bars(!nbars) = @val(@word(gap_eps.@line(!i + 1), 1))
    endif
    if @right(%line, 6) = "moveto" and gap_eps.@line(!i + 2) = "1 setlinewidth" and @right(gap_eps.@line(!i + 4), 13) = "lineto stroke" then
      if @word(%line, 1) = @word(gap_eps.@line(!i + 4), 1) and gap_eps.@line(!i + 1) = "0 0 0 setrgbcolor" then
        !nmarks = !nmarks + 1
        marks(!nmarks) = @val(@word(%line, 1))
      endif
    endif
  next
  delete gap_eps
endsub

subroutine expect(string %what, scalar !got, scalar !want)
  if !got <> !want then
    call fail(%what + ": " + @str(!got) + ", not " + @str(!want))
  endif
endsub

' Closed up: nine bars evenly apart, no mark.
g.save(t=eps) plain
call readbars("plain.eps")
call expect("bars", !nbars, 9)
call expect("marks closed up", !nmarks, 0)
!step = bars(2) - bars(1)
call expect("1993 to 1995 closed up", @abs(bars(5) - bars(4) - !step) <= 2, 1)
' The axis labels the nine bars: 1994 is not among them.
call readlabels("plain.eps")
call haslabel("93")
call haslabel("95")
call expect("1994 labelled", @instr(%labels, "|94|") > 0, 0)

' SEGMENT: one mark, between the bars of 1993 and 1995.
g.options segment
g.save(t=eps) seg
call readbars("seg.eps")
call expect("bars segmented", !nbars, 9)
call expect("marks segmented", !nmarks, 1)
call expect("mark after 1993", marks(1) > bars(4) and marks(1) < bars(5), 1)

' PAD: 1994 keeps its empty place, so 1993 and 1995 stand two steps apart.
g.options pad
g.save(t=eps) pad
call readbars("pad.eps")
call expect("bars padded", !nbars, 9)
call expect("marks padded", !nmarks, 0)
!step = bars(2) - bars(1)
call expect("1994 padded", @abs(bars(5) - bars(4) - 2 * !step) <= 2, 1)

' A line graph under SEGMENT marks the join too.
h.options segment
h.save(t=eps) lseg
call readbars("lseg.eps")
call expect("line marks", !nmarks, 1)
h.options pad
h.save(t=eps) lpad
call readbars("lpad.eps")
call expect("padded line marks", !nmarks, 0)


' Observations in runs too short to be segments (five runs of one year)
' are not segmented: SEGMENT is switched off when the graph is laid out,
' and the five bars stand closed up without marks.
smpl if @mod(x, 2) = 0
freeze(sparse) y.bar
sparse.options segment
sparse.save(t=eps) sparse
call readbars("sparse.eps")
call expect("bars of short runs", !nbars, 5)
call expect("marks of short runs", !nmarks, 0)
!step = bars(2) - bars(1)
call expect("short runs closed up", @abs(bars(5) - bars(4) - !step) <= 2, 1)
smpl @all
