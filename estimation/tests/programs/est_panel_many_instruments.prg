' A program is never asked about a large instrument set: 601 instrument
' columns (X and one constant per period) reach the estimation, which
' goes on to estimate.

wfcreate u 1200
series cs = @floor((@obsnum - 1) / 600) + 1
series per = @obsnum - (cs - 1) * 600
pagestruct cs per
series x = @obsnum + @sin(@obsnum)
series z = @cos(@obsnum)
series y = 1 + 2 * x - z
equation e1.tsls y c x @ x @sysper
if @isna(e1.@coefs(2)) or @abs(e1.@coefs(2) - 2) > 0.01 then
  seterr "the instrumental-variable slope is " + @str(e1.@coefs(2))
endif
