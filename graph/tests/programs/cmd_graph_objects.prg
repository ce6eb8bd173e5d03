' Free text, lines and shades, legend names, alignment, the drawing and
' text defaults and the type changes of graphs. A kind or axis letter the
' command does not know does nothing but a warning that names it; the
' data-bound types and special graphs refuse a type change.
' warns: Warning: Q is an unrecognized option for DRAW and is ignored
' warns: Warning: Q is an unrecognized option for DRAW and is ignored
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x^2
freeze(g) x.line
line(n=lg) x y
boxplot(n=bp) x y
graph m.merge g lg
g.addtext(t) "Top line\nsecond line"
g.addtext(t, keep, x, f=14) "Kept \\ text"
g.addtext(1.5, 2, textcolor(red), fillcolor(yellow), framecolor(blue), just(c), font(10, i)) "At a place"
g.addtext(l) Left side
g.draw(line, left, rgb(300, -5, x)) 3
g.draw(dashline, right, width(2), pattern(dash3), top) 2.5
g.draw(shade, bottom, color(ltgray)) 1992 1995
g.draw(line, bottom) 1997
m.draw(line, left) 4
g.draw(q, left) 1
g.draw(line, q) 1
lg.name(2) Real GDP
lg.name(3) Nothing happens
m.align(2, 0.5, 0.5)
m.align(2, 0.5, na)
g.drawdefault linecolor(red) shadecolor(ltgray) width(1.5) pattern(none) existing
m.textdefault fillcolor(white) framecolor(black) textcolor(blue) font(11) existing
g.bar(s, l)
g.area(s)
g.scat(b)
g.xyline
g.spike(l)
g.dot(s)
g.pie
g.hilo
g.line(t=modern, b)
g.bar(x)
g.line(n)
call fails("g.boxplot", "only supported on graphs that are linked to data")
call fails("g.seasplot", "only supported on graphs that are linked to data")
call fails("g.draw(line, left, color(nosuch)) 1", "NOSUCH")
call fails("g.drawdefault linecolor(nosuch) existing", "NOSUCH")
call fails("g.addtext(t, font(nosuchface)) ""x""", "Invalid font option")
call fails("g.metafile", "No file name specified")
call fails("g.ps(c)", "No file name specified")
