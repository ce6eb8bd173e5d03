' Graphs of the extreme finite numbers are made and saved: a scatter of a
' series spanning -1.797e308 to 1.797e308 once cast the label width of an
' infinite axis to an integer, and a line of a series equal to 1.797e308 an
' out-of-range coordinate. An axis reaches 1e306 at most (its margins and
' rounding would pass the largest double), so data past it are clipped at
' the frame, and the graph says so where it is made (a frame left empty
' without a word said nothing); data within it draw every mark and say
' nothing.
' warns: Values beyond 1e306 in magnitude lie past the ends of the axes and are not drawn
include _graph_checks
include _drawn_marks
wfcreate u 10
series wide = @recode(@trend < 5, -1.7976931348623157e308, 1.7976931348623157e308)
series top = 1.7976931348623157e308
series y = @trend
series big = 1e300 * (@trend + 1)
series tiny = 4.9e-324 * @trend
scat(n=g1) wide y
line(n=g2) top
line(n=g3) wide
bar(n=g4) top
area(n=g5) wide
scat(n=g6) big y
line(n=g7) tiny
for %g g1 g2 g3 g4 g5 g6 g7
  call isgraph(%g)
  {%g}.save(t=eps) {%g}
  {%g}.save(t=png) {%g}
next
call readmarks("g6.eps")
call drawsmarks("the scatter of values up to 1e301", 10, 0)
call readmarks("g7.eps")
call drawsmarks("the line of subnormal values", 0, 9)
