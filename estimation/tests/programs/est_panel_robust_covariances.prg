' The robust coefficient covariances of a cross-section fixed-effects fit:
' White cross-section (clustered by period), White period (clustered by
' cross-section) and White diagonal, each with the n/(n - k') correction
' unless NODF is given, against a plain-Python sandwich.
include _panel_estimation_page
include _panel_estimates_checks

equation e1.ls(cx=f, cov=cxwhite) y c x1 x2
call coefsmatch("e1", "fcxwcx")
equation e2.ls(cx=f, cov=perwhite) y c x1 x2
call coefsmatch("e2", "fcxwper")
equation e3.ls(cx=f, cov=stackedwhite) y c x1 x2
call coefsmatch("e3", "fcxwdiag")
equation e4.ls(cx=f, cov=cxwhite, nodf) y c x1 x2
call nearscalar("e4.@stderrs(2)", ref_fcxwcxnodf_s1, 1e-7)
' The statistics do not depend on the covariance.
call statsmatch("e1", "fcx")
