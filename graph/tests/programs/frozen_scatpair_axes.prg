' A frozen line graph of x y lo hi changed by SCATPAIR pairs its series as
' the same graph changed by XYPAIR does: x against y and lo against hi,
' with the legend "(X,Y)" "(LO,HI)".
include _graph_checks
include _shown_text
wfcreate u 6
series x = @obsnum
series y = x^2
series lo = y - 1
series hi = y + 1
group g4 x y lo hi
freeze(f_xp) g4.line
f_xp.xypair
freeze(f_sp) g4.line
f_sp.scatpair
for %g f_xp f_sp
  {%g}.save(t=eps) {%g}
  call readshown(%g + ".eps")
  if @instr(%shown, "(X,Y)(LO,HI)") = 0 then
    call fail(%g + " shows the legend " + %shown)
  endif
next
