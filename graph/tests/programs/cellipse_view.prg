' CELLIPSE of an estimated equation draws the joint confidence ellipses of
' coefficient expressions; its graph freezes, prints and saves like any
' graph, and the panels name the expressions. Bad options, levels outside
' (0, 1), a single expression and an equation without degrees of freedom
' are refused with their messages.
include _graph_checks
include _shown_text
wfcreate u 30
series x = @obsnum
series z = @sin(@obsnum)
series y = 1 + 0.5 * x + z + 0.1 * @cos(3 * @obsnum)
equation eq.ls y c x z
freeze(g1) eq.cellipse c(2), c(3)
call isgraph("g1")
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("C(3)")
call shows("C(2)")
freeze(g2) eq.cellipse(size="0.9 0.99", ind=shade, dist=c) c(1), c(2), c(2) + c(3)
call isgraph("g2")
g2.save(t=png) g2
if @fileexist("g2.png") = 0 then
  call fail("the three-panel graph was not saved")
endif
'' PROMPT opens the dialog only where a user can answer it; a run without
' one takes the options as given.
freeze(g3) eq.cellipse(prompt, size=0.9) c(1), c(2)
call isgraph("g3")
call fails("freeze(b1) eq.cellipse(ind=dots) c(1), c(2)", "is an unrecognized option for")
call fails("freeze(b2) eq.cellipse(size=1) c(1), c(2)", "Confidence level of ellipse must be between 0 and 1")
call fails("freeze(b3) eq.cellipse c(1)", "Confidence ellipse requires at least two expressions")
wfcreate u 3
series x = @obsnum
series z = x^2
series y = 1 + x + 0.3 * z
equation eq3.ls y c x z
call fails("freeze(b4) eq3.cellipse c(1), c(2)", "Insufficient degrees of freedom")
