' A line of many more observations than the picture has device pixels
' across is written as a stroke or two a pixel column, not one a segment:
' 200,000 observations over a 7.5 inch frame at the EPS's 720 dots an inch
' would take 800,000 lines one a segment; the picture keeps well under a
' tenth of that, and its first line is the EPS signature.
wfcreate(wf=dense) u 200000
rndseed 3
series y = @sin(@obsnum / 1000) + 0.1 * nrnd
graph g.line y
g.save(t=eps) dense
text dense_eps
dense_eps.append(file) dense.eps
if @left(dense_eps.@line(1), 10) <> "%!PS-Adobe" then
  seterr "dense.eps is no EPS file"
endif
if dense_eps.@linecount > 80000 then
  seterr "dense.eps has " + @str(dense_eps.@linecount) + " lines"
endif
