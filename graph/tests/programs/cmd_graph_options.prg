' The OPTIONS, SCALE and DATELABEL procedures of graphs: frame, grid, size
' and the one-letter switches; axis ranges, scaling, ticks and labels; date
' formats and label intervals, on a single and a multiple graph. The likely
' mistakes name the token they stop at.
include _graph_checks
wfcreate a 1990 2009
series x = @trend
series y = x^2 + 1
freeze(g) x.line
line(n=lg) x y
graph m.merge g lg
g.options inbox frameaxes(lb) framewidth(1) gridpat(dash2) gridcolor(ltgray) fillfade(ltop)
g.options -inbox size(4, 3) gridcust(q, 2) antialias(on) interpolate(med) barfade(3d)
g.options(b, -i) gridontop
lg.options(d) -stack
m.options size(5, 4) framecolor(blue)
g.scale(r) range(0, 10)
g.scale range(minmax) grid zeroline ticksin -label
g.scale(l) log format(dec=2, ksep) units(k) angle(45) textcolor(red)
lg.scale(b) invert zerotop minor overlap
m.scale linearzero
g.datelabel format(YY) interval(y, 5, start) -minor span
g.datelabel format("mm/dd/YYYY")
m.datelabel interval(obs, 2)
call fails("g.options nosuchword", "Invalid graph option")
call fails("g.options gridcust(week)", "Invalid graph option")
call fails("g.scale range(10)", "Illegal scale option")
call fails("g.scale(l) range(1, x)", "Illegal scale option")
call fails("m.scale nosuch", "Illegal scale option")
call fails("g.datelabel interval(y, 0)", "Illegal date scale option")
call fails("g.datelabel interval(week)", "Illegal date scale option")
call fails("g.datelabel nosuch", "Illegal date scale option")
call fails("g.options gridcolor(purplish)", "PURPLISH")
