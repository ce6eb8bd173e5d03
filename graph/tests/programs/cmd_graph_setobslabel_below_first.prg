' expect: -2147483648 Invalid graph option
' A label number below the first (here the smallest integer) names no
' label: SETOBSLABEL refuses it rather than starting at the first.
wfcreate u 31
series x = @trend
series y = x^2
group g x y
freeze(gr) g.line
gr.setobslabel(2, 1) a b
gr.setobslabel(-2147483648) a b ' stops here
