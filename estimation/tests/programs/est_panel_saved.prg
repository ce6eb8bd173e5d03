' A panel equation with random effects survives a save and a reopen: its
' coefficients, standard errors, statistics and effects output come back.
include _panel_estimation_page
include _panel_estimates_checks

equation e1.ls(cx=r) y c x1 x2
wfsave panelsaved
wfclose
wfopen panelsaved
call coefsmatch("e1", "resa")
call nearscalar("e1.@ssr", ref_resa_ssr, 1e-8)
freeze(out1) e1.output
call outputhas("out1", "Cross-section random")
