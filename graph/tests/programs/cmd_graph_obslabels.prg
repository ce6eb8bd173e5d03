' Observation labels and the sort of a graph's observations: labels put
' in place with a slot and step, observation numbers, blank and cleared
' labels; sorts by series numbers, descending keys and the labels; the
' limits and the likely mistakes of both, and the retired BPLABEL.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = @recode(x = 4, na, 10 - x)
line(n=g) x y
g.setupdate(off)
g.setobslabel(3, 2) a b c
g.setobslabel(obsnum)
g.setobslabel(current)
g.setobslabel(blank)
g.setobslabel(1) first
alpha names = "year " + @str(1990 + x)
g.setobslabel(series) names
g.setobslabel(series) x
g.setobslabel(clear)
g.sort(2)
g.sort(-1, 2)
g.sort(0)
g.sort(obs label)
g.sort(-2, 1, "obs labels")
graph m.merge g g
call fails("g.sort(3)", "is out of range")
call fails("g.sort(nosuch)", "is an invalid sort key")
call fails("g.sort(""ab""c"")", "Syntax error")
call fails("g.setobslabel(999) x", "999")
call fails("g.setobslabel(nosuch)", "NOSUCH is an unrecognized option for SETOBSLABEL")
call fails("m.setobslabel(blank)", "Cannot modify obs labels on a multiple graph")
call fails("g.bplabel", "command is no longer supported")
line(n=live) x y
call fails("live.setobslabel(obsnum)", "Graph must be frozen")
live.setobslabel(series) names
' Drawing labels the axis by the series and gives it back changeable.
live.save(t=png) live_labels
if @fileexist("live_labels.png") = 0 then
  call fail("the graph labelled by a series was not saved")
endif
names = names + "!"
if @len(names(1)) <> @len("year 1990!") or names(1) <> "year 1990!" then
  call fail("the label series was left unchangeable after the drawing: " + names(1))
endif
call fails("live.setobslabel(series) nosuch", "NOSUCH")
wfcreate u 600
series z = @trend
line(n=big) z
big.setupdate(off)
call fails("big.sort(1)", "more than 500 observations")
big.setobslabel(obsnum)
big.sort(-1)
