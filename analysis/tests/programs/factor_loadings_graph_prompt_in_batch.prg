' expect: Incomplete command in batch mode
' The loadings graph's dialog asked for in a program run, which cannot show it.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
freeze(g) f.loadings(graph, prompt) ' stops here
