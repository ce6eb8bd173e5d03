' A balanced panel page of five cross-sections of eight periods, structured
' by PAGESTRUCT, whose series have closed forms: the reference script
' estimation/tests/data/make_panel_estimates.py rebuilds them.
wfcreate u 40
series cs = @floor((@obsnum - 1) / 8) + 1
series per = 2000 + @obsnum - (cs - 1) * 8
pagestruct cs per
series x1 = 3 * @sin(0.7 * @obsnum) + 0.5 * cs
series x2 = @cos(1.3 * @obsnum) + 0.1 * (per - 2000)
series u = 0.8 * @sin(2.1 * @obsnum * @obsnum)
series y = 1 + 2 * x1 - 0.5 * x2 + @sin(1.7 * cs) + 0.5 * @cos(0.9 * (per - 2000)) + u
