' The TEMPLATE command of graphs: the global defaults, a built-in style
' named in any case, another graph with its objects, a name that finds
' nothing and the graph itself all run without a message. Without a name
' a program chooses nothing (the options sheet is for the user), even with
' PROMPT when there is no user to ask.
wfcreate a 1990 1999
series x = @trend
series y = x^2
freeze(g) x.line
freeze(g2) y.line
line(n=g3) x y
g.template default
g.template(a) global
g.template MoDeRn
g.template(t, b, w) g2
g.template nosuch
g.template
g.template(prompt)
g.template g
g3.template(e) g2
