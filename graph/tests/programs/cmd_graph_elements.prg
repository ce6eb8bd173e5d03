' The SETELEM, SETBPELEM, LEGEND, TYPE and SETFONT procedures: series and
' box-plot elements, the legend's place and look, the graph type and the
' fonts. An element past the last series is ignored; the box-plot rules and
' the likely mistakes give their messages.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x^2
line(n=g) x y
freeze(g1) x.line
boxplot(n=bp) x y
g.setelem(2) symbol(circle) lwidth(2) lcolor(rgb(10, 20, 30)) legend("Real GDP, 2010 prices")
g.setelem(1) preset(3) default(x)
g.setelem(3) lcolor(red)
g.setelem(1) fcolor(green) gray(4) hatch(cross) axis(right) lpat(dash1) symsize(large)
bp.setelem(mean) symbol(star) symsize(small)
bp.setelem(median) lcolor(red) lwidth(1.5)
bp.setelem(box) preset(2)
bp.setbpelem -far +near -staples width(rootn) ci(notch)
' the notched boxes, their widths by the root of the counts, draw and save
bp.save(t=png) notched
if @fileexist("notched.png") = 0 then
  seterr "the notched box plot was not saved"
endif
boxplot(n=bpr, rotate) x y
bpr.save(t=png) rotated
if @fileexist("rotated.png") = 0 then
  seterr "the rotated box plot was not saved"
endif
g.legend(1.5, 2)
g.legend(off)
g.legend display columns(3) position(bl) -inbox font(12pt, b) textcolor(red) fillcolor(ltgray)
g.legend position(1.5, 0.5)
g1.type(s) bar
g1.type(b) scat
g1.type line
g.setfont all(12) axes(10, i) legend(-b) text(14) obs(8)
call fails("g.setelem(mean) lcolor(red)", "graph element option")
call fails("g.setelem(1) lcolor", "graph element option")
call fails("g.setelem(1) nosuch(1)", "Invalid graph option")
call fails("bp.setelem(box) symbol(star)", "Invalid graph option")
call fails("bp.setelem(whiskers) lcolor(red)", "whisker and staple customization")
call fails("bp.setelem(1) lcolor(red)", "graph element option")
call fails("bp.setbpelem -box", "Invalid graph option")
call fails("bp.setbpelem width", "graph element option")
call fails("g.legend position(1)", "Illegal legend option")
call fails("g.legend nosuch", "Illegal legend option")
call fails("g1.type boxplot", "Illegal graph type")
call fails("g.setfont axes(nosuchface)", "Invalid font option")
call fails("g.setfont nosuch(12)", "Illegal legend option")
