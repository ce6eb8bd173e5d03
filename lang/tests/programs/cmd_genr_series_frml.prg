' GENR, SERIES and FRML: GENR and SERIES compute a series once, over the
' current sample (observations outside it stay NA in a new series); FRML
' keeps the formula, so the series follows its sources; FRML without a
' formula turns a formula series into one that keeps its values; a formula
' of texts makes an alpha series. The likely mistakes: GENR without "=",
' assigning to a formula series, a formula that refers to itself, FRML of a
' missing name without a formula.
include _fn_checks
wfcreate a 2001 2005
series x = @trend
smpl 2003 2005
genr y = x * 2
smpl @all
if not @isna(y(1)) or y(3) <> 4 or y(5) <> 8 then
  call fail("GENR over 2003-2005 gives " + @str(y(1)) + " " + @str(y(3)) + " " + @str(y(5)))
endif

frml f = x + 1
series s = x + 1
x = 10
if f(1) <> 11 or s(1) <> 1 then
  call fail("after x = 10 the formula reads " + @str(f(1)) + " and the series " + @str(s(1)))
endif
' without a formula it keeps the values it has and no longer follows x
frml f
x = 20
if f(2) <> 11 then
  call fail("a series whose formula went reads " + @str(f(2)))
endif

alpha n = "a"
frml t = n + "b"
if t(1) <> "ab" or t.@type <> "ALPHA" then
  call fail("a formula of texts gives " + t(1) + " of type " + t.@type)
endif

frml g = x * 2
call fails("genr y", "Syntax error")
call fails("g = 3", "G can not be modified")
call fails("frml h = h + 1", "Circular reference in expression for H")
call fails("frml nosuch", "NOSUCH not found and no expression specified")
