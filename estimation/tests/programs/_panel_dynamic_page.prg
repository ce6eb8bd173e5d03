' A balanced panel page of twelve cross-sections of six periods, structured
' by PAGESTRUCT, whose series have closed forms: the reference script
' estimation/tests/data/make_panel_gmm.py rebuilds them.
wfcreate u 72
series cs = @floor((@obsnum - 1) / 6) + 1
series per = 2000 + @obsnum - (cs - 1) * 6
pagestruct cs per
series x = 2 * @sin(0.9 * @obsnum) + 0.3 * cs
series u = 0.7 * @sin(2.3 * @obsnum * @obsnum)
series y = 3 * @sin(0.4 * (per - 2000) + cs) + 0.5 * x + u + 0.2 * cs
