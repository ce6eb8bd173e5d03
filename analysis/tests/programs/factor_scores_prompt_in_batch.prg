' expect: Incomplete command in batch mode
' The score view's dialog asked for in a program run, which cannot show it.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
freeze(t) f.scores(out=scat, prompt) ' stops here
