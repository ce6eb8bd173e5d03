' A first-difference GMM equation with White period weights survives a save
' and a reopen: its coefficients, standard errors and statistics come back,
' and its residuals are made again from the reopened equation.
include _panel_dynamic_page
include _panel_gmm_checks

equation e1.gmm(cx=fd, gmm=perwhite, keepwgts) y y(-1) x @ @dyn(y, -2, -3) x
series before = resid
wfsave gmmsaved
wfclose
wfopen gmmsaved
call gmmmatch("e1", "fdpw")
e1.makeresids after
series gap = after - before
call nearscalar("@max(@abs(gap))", 0, 1e-12)
call nearscalar("@obs(after)", 48, 0)
