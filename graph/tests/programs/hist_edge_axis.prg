' A frozen histogram keeps its axis of bin edges: the graph is saved with
' its workfile and read back, copied into a merged graph, and drawn into
' a file after the reopen.
include _graph_checks
wfcreate u 200
rndseed 12
series x = 10 * nrnd
freeze(h) x.hist
graph hm.merge h h
h.axis(bottom) angle(45)
wfsave histaxis
wfclose
wfopen histaxis
call isgraph("h")
call isgraph("hm")
h.save(t=png) histaxis
hm.save(t=png) histmerged
for %f histaxis.png histmerged.png
  if @fileexist(%f) = 0 then
    call fail(%f + " was not written")
  endif
next
