' expect: Incomplete command in batch mode
' A VAR estimated with PROMPT asks for its specification sheet, which a
' batch run cannot show: the run stops, and the VAR keeps the estimates it
' had.
wfcreate q 1990 2009
series x = @sin(@trend)
series y = @cos(@trend) + 0.5 * x(-1)
var v1
v1.ls 1 1 x y
if v1.@neqn <> 2 then
  seterr "the VAR was not estimated first"
endif
v1.ls(prompt) 1 2 x y ' stops here
