' A graph that a graph command made, named by N= or by GRAPH NAME.TYPE,
' appends to a spool as a member of its own name, as a frozen graph does;
' the page keeps its graph, and the spool saves its graphs as RTF pictures.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 1994
series x = @obsnum
line(n=g) x
graph g2.line x
freeze(f) x.line
spool s
s.append g g2 f
s.append(name=again) g
call within("s.@count", s.@count, 4, 0)
call textscalar("s.@objname(1)", "G")
call textscalar("s.@objname(2)", "G2")
call textscalar("s.@objname(4)", "AGAIN")
call textscalar("s.@objtype(1)", "GRAPH")
call textscalar("s.@objtype(2)", "GRAPH")
' the page's graphs are still there, still bound to their data
if @isobject("g") = 0 or @isobject("g2") = 0 then
  call fail("the appended graphs left the page")
endif
series x = 10 - @obsnum
s.save(t=rtf, title) withgraphs
text rtf
rtf.append(file) withgraphs.rtf
!pictures = 0
for !i = 1 to rtf.@linecount
  if @instr(rtf.@line(!i), "{\pict\emfblip") > 0 then
    !pictures = !pictures + 1
  endif
next
call within("pictures", !pictures, 4, 0)
