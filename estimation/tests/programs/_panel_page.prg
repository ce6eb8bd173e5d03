' A balanced panel page of four cross-sections of ten periods, structured by
' PAGESTRUCT, with series Y, X, Z and W.
wfcreate u 40
series cs = @floor((@obsnum - 1) / 10) + 1
series per = 2000 + @obsnum - (cs - 1) * 10
pagestruct cs per
series x = @obsnum + @sin(@obsnum)
series z = @cos(@obsnum)
series w = @obsnum - 3 * @floor(@obsnum / 3)
series y = 1 + 2 * x - z + 0.1 * w
