' A graph of expression members: made from the command, brought up to
' date after its data change, and again once its workfile is saved and
' opened, keeping every member.
include _graph_checks
include _shown_text
wfcreate a 1990 1999
series x = @trend + 1
graph g.line log(x) x(-1)
group gg x^2 x
line(n=h) gg
series x = x * 100
g.update
h.update
g.save(t=eps) updated
call readshown("updated.eps")
call shows("LOG(X)")
call shows("X(-1)")
call readlabels("updated.eps")
call haslabel("1,000")
h.save(t=eps) group
call readlabels("group.eps")
call haslabel("X^2")
' (10 x 100)^2 tops the axis.
call haslabel("1,200,000")
wfsave twice
close @all
wfopen twice
series x = x * 100
g.update
g.save(t=eps) reopened
call readshown("reopened.eps")
call shows("LOG(X)")
call shows("X(-1)")
call readlabels("reopened.eps")
call haslabel("100,000")
