' expect: Not yet implemented in this version
' A program is never asked about a large instrument set: 601 instrument
' columns (X and one constant per period) reach the estimation.

wfcreate u 1200
series cs = @floor((@obsnum - 1) / 600) + 1
series per = @obsnum - (cs - 1) * 600
pagestruct cs per
series x = @obsnum + @sin(@obsnum)
series z = @cos(@obsnum)
series y = 1 + 2 * x - z
equation e1.tsls y c x @ x @sysper ' stops here
