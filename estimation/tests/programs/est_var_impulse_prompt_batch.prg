' expect: Incomplete command in batch mode
' The impulse responses of a VAR asked with PROMPT need their sheet, which
' a batch run cannot show; without PROMPT the same view runs on its words.
wfcreate q 1990 2009
series x = @sin(@trend)
series y = @cos(@trend) + 0.5 * x(-1)
var v1
v1.ls 1 1 x y
freeze(t1) v1.impulse(4, t)
if t1(1, 1) = "" then
  seterr "the impulse table without PROMPT is missing"
endif
v1.impulse(4, t, prompt) ' stops here
