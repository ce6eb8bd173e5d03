' Two-stage least squares with cross-section fixed effects and lagged
' instruments, against plain-Python instrumental variables on the within
' data; an instrument list shorter than the regressors is refused.
include _panel_estimation_page
include _panel_estimates_checks

equation e1.tsls(cx=f) y c x1 x2 @ x1(-1) x2 x1(-2)
call coefsmatch("e1", "ivfcx")
call nearscalar("e1.@ssr", ref_ivfcx_ssr, 1e-8)
call fails("equation e2.tsls(cx=f) y c x1 x2 @ x2", "Insufficient instruments")
