' A graph whose every series is NA over the sample is made and saved as an
' empty frame, whatever its type; a sample without observations stops the
' graph command with its error and makes no graph.
include _graph_checks
include _drawn_marks
wfcreate a 1990 1994
series x = na
series y = na
line(n=g1) x
scat(n=g2) x y
bar(n=g3) x
distplot(n=g4) x
for %g g1 g2 g3 g4
  call isgraph(%g)
  {%g}.save(t=eps) {%g}
  call readmarks(%g + ".eps")
  call drawsmarks(%g, 0, 0)
next
smpl if x > 0
call fails("line(n=g5) x", "Sample contains no observations")
if @isobject("g5") then
  call fail("a graph was made over an empty sample")
endif
