' One-way random effects by cross-section with the three estimators of the
' component variances, balanced and with four observations fewer: the
' coefficients and standard errors of the quasi-demeaned fit against a
' plain-Python method of moments whose expectations are dense traces (and,
' by hand, estimation/tests/data/check_panel_re_plm.R against plm's fits).
include _panel_estimation_page
include _panel_estimates_checks

equation e1.ls(cx=r) y c x1 x2
call coefsmatch("e1", "resa")
equation e2.ls(cx=r, rancalc=wh) y c x1 x2
call coefsmatch("e2", "rewh")
equation e3.ls(cx=r, rancalc=wk) y c x1 x2
call coefsmatch("e3", "rewk")
call nearscalar("e1.@ssr", ref_resa_ssr, 1e-8)
freeze(out1) e1.output
call outputhas("out1", "Cross-section random")
call outputhas("out1", "Idiosyncratic random")

smpl if not ((cs = 2 and per >= 2007) or (cs = 4 and per <= 2002))
equation u1.ls(cx=r) y c x1 x2
call coefsmatch("u1", "uresa")
equation u2.ls(cx=r, rancalc=wh) y c x1 x2
call coefsmatch("u2", "urewh")
equation u3.ls(cx=r, rancalc=wk) y c x1 x2
call coefsmatch("u3", "urewk")
smpl @all

' A between regression needs more cross-sections than coefficients.
smpl if cs <= 3
call fails("equation e4.ls(cx=r) y c x1 x2", "for between estimator")
