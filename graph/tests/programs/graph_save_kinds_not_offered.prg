' SAVE's kinds are png, jpg, gif, bmp, emf, wmf and eps: a kind not among
' them (PDF, SVG) writes the graph as it would be written without the
' option, an enhanced metafile under the name with its extension, and says
' so.
' warns: File type PDF is not offered
' warns: File type SVG is not offered
include _graph_checks
wfcreate u 10
series x = @trend
graph g.line x
g.save(t=pdf) asked_pdf
g.save(t=svg) asked_svg
for %name asked_pdf asked_svg
  if not @fileexist(%name + ".emf") or @fileexist(%name + ".pdf") or @fileexist(%name + ".svg") then
    call fail(%name + " was not written as an enhanced metafile")
  endif
next
