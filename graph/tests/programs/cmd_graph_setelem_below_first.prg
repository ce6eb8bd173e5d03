' expect: -2147483648 Missing or illegal parameter in graph element option
' An element number below the first (here the smallest integer) names no
' element: SETELEM refuses it rather than styling the first one.
wfcreate u 31
series x = @trend
series y = x^2
group g x y
freeze(gr) g.line
gr.setelem(2) linecolor(red)
gr.setelem(-2147483648) linecolor(blue) ' stops here
