' SAVE with PROMPT asks for the file in the save dialog. A program run has
' nobody to answer it, so nothing is saved and the program goes on, for a
' graph, a live graph and a merged graph alike.
wfcreate a 1990 2009
series x = @trend
line(n=g1) x
freeze(g2) x.bar
graph g3.merge g1 g2
g1.save(prompt)
g2.save(prompt) chart
g3.save(prompt, t=png)
