' The Fisher test drops cross-sections: one outside the sample is listed
' as dropped and the others still combine, with 2 x 3 degrees of freedom;
' with two of three cross-sections without data the run stops.
include _independence_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
group g y x
smpl if @crossid <> 4
freeze(tf) g.coint(fisher, lag=1, save=mf)
call celltext(tf, 25, 3, "Dropped from Test")
call same("three cross-sections' probability", mf(1, 2), @chisq(mf(1, 1), 6))
smpl @all
series y2 = @recode(@crossid = 1 or (@crossid = 2 and @year < 1905), y, na)
group g2 y2 x
call fails("g2.coint(fisher, lag=1)", "or insufficient data for estimations")
