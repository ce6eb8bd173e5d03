' Marks a reader can tell apart, read back from the EPS pictures: a line
' pattern set by SETELEM is drawn in a colour graph without OPTIONS
' LINEPAT (its dashes are many short strokes where the solid line of the
' other series has one a segment), LINESOLID draws it solid again, and the
' fitted line of a scatter takes a colour of its own, not the points'.
wfcreate(wf=marks) a 2001 2010
series y = @trend
series z = 2 * @trend

' The strokes drawn inside the plot, by the colour set before each:
' !mk_first for the colour the plot draws first, !mk_other for any other;
' %mk_first is that colour. !mk_arcs counts the symbols, %mk_arc their
' colour.
subroutine strokes(string %file)
  if @isobject("mk_eps") then
    delete mk_eps
  endif
  text mk_eps
  mk_eps.append(file) {%file}
  !mk_first = 0
  !mk_other = 0
  !mk_arcs = 0
  %mk_first = ""
  %mk_arc = ""
  %mk_colour = ""
  !mk_inside = 0
  for !i = 1 to mk_eps.@linecount
    %line = mk_eps.@line(!i)
    if @right(%line, 9) = " rectclip" then
      !mk_inside = 1
    endif
    if %line = "initclip" then
      !mk_inside = 0
    endif
    if @right(%line, 12) = " setrgbcolor" then
      %mk_colour = %line
    endif
    if !mk_inside = 1 and @right(%line, 14) = " lineto stroke" then
      if %mk_first = "" then
        %mk_first = %mk_colour
      endif
      if %mk_colour = %mk_first then
        !mk_first = !mk_first + 1
      else
        !mk_other = !mk_other + 1
      endif
    endif
    if !mk_inside = 1 and @right(%line, 10) = " 0 360 arc" then
      !mk_arcs = !mk_arcs + 1
      %mk_arc = %mk_colour
    endif
  next
  delete mk_eps
endsub

' Nine segments a series; the first series dashed has many more strokes.
graph g.line y z
g.setelem(1) linepattern(dash2)
g.save(t=eps) chosen
call strokes("chosen.eps")
if !mk_first <= 2 * !mk_other or !mk_other <> 9 then
  seterr "the chosen pattern draws " + @str(!mk_first) + " strokes beside " + @str(!mk_other)
endif
g.options linesolid
g.save(t=eps) solid
call strokes("solid.eps")
if !mk_first <> 9 or !mk_other <> 9 then
  seterr "LINESOLID draws " + @str(!mk_first) + " and " + @str(!mk_other) + " strokes, not 9 and 9"
endif

' The points are circles in the series' colour; the fit's one line is not.
graph s.scat y z @ linefit
s.save(t=eps) fitted
call strokes("fitted.eps")
if !mk_arcs <> 10 or !mk_first < 1 then
  seterr "the scatter draws " + @str(!mk_arcs) + " points and " + @str(!mk_first) + " fit strokes"
endif
if %mk_first = %mk_arc then
  seterr "the fit is drawn in the points' colour: " + %mk_arc
endif
