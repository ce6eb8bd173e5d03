' The legend of a pair graph has one entry per pair, "(first,second)":
' x y lo hi paired as (x, y) and (lo, hi) show "(X,Y)" and "(LO,HI)", and
' no entry pairs x with lo or hi, whichever way the graph was made.
include _graph_checks
include _shown_text
wfcreate u 6
series x = @obsnum
series y = x^2
series lo = y - 1
series hi = y + 1
group g4 x y lo hi
matrix(6, 4) m
for !i = 1 to 6
  m(!i, 1) = !i
  m(!i, 2) = !i^2
  m(!i, 3) = !i^2 - 1
  m(!i, 4) = !i^2 + 1
next
xypair(n=c1) x y lo hi
scatpair(n=c2) x y lo hi
freeze(c3) g4.xypairs
freeze(c4) g4.scatpairs
line(n=c5) x y lo hi
c5.xypair
freeze(c6) g4.line
c6.scatpair
freeze(c8) g4.scat
c8.scatpairs
for %g c1 c2 c3 c4 c5 c6 c8
  {%g}.save(t=eps) {%g}
  call readshown(%g + ".eps")
  if @instr(%shown, "(X,Y)(LO,HI)") = 0 or @instr(%shown, "(X,LO)") > 0 then
    call fail(%g + " shows the legend " + %shown)
  endif
next
freeze(c7) m.xypair
c7.save(t=eps) c7
call readshown("c7.eps")
if @instr(%shown, "(C1,C2)(C3,C4)") = 0 then
  call fail("c7 shows the legend " + %shown)
endif
