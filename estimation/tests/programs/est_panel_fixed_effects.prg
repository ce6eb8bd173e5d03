' Panel least squares, pooled and with fixed effects by cross-section, by
' period and both: coefficients, standard errors and statistics against a
' plain-Python within estimator, and RESID holds the residuals with the
' effects removed.
include _panel_estimation_page
include _panel_estimates_checks

equation e0.ls y c x1 x2
call coefsmatch("e0", "pool")
call statsmatch("e0", "pool")
call nearscalar("e0.@f", ref_pool_f, 1e-8)

equation e1.ls(cx=f) y c x1 x2
call coefsmatch("e1", "fcx")
call statsmatch("e1", "fcx")
call nearscalar("@sumsq(resid)", ref_fcx_ssr, 1e-8)
e1.makeresids r1
call nearscalar("@sumsq(r1 - resid)", 0, 1e-20)
' The residual is y less the fit less the section's effect.
series fit1 = y - e1.@coefs(1) - e1.@coefs(2) * x1 - e1.@coefs(3) * x2
smpl 1 8
scalar effect1 = @mean(fit1 - resid)
smpl 33 40
scalar effect5 = @mean(fit1 - resid)
smpl @all
call within("the first section's effect", effect1, ref_fcx_cx1, 1e-8)
call within("the last section's effect", effect5, ref_fcx_cx5, 1e-8)

equation e2.ls(per=f) y c x1 x2
call coefsmatch("e2", "fper")
call statsmatch("e2", "fper")

equation e3.ls(cx=f, per=f) y c x1 x2
call coefsmatch("e3", "f2")
call statsmatch("e3", "f2")
freeze(out3) e3.output
call outputhas("out3", "Effects Specification")
call outputhas("out3", "Cross-section fixed (dummy variables)")
call outputhas("out3", "Period fixed (dummy variables)")

' The same fits on a page with four observations fewer: one section loses
' its last periods and one its first.
smpl if not ((cs = 2 and per >= 2007) or (cs = 4 and per <= 2002))
equation u0.ls y c x1 x2
call coefsmatch("u0", "upool")
call statsmatch("u0", "upool")
equation u1.ls(cx=f) y c x1 x2
call coefsmatch("u1", "ufcx")
call statsmatch("u1", "ufcx")
equation u2.ls(per=f) y c x1 x2
call coefsmatch("u2", "ufper")
call statsmatch("u2", "ufper")
smpl @all

' The first section ends in the period before the second starts: the two
' are no Durbin-Watson pair.
smpl if not ((cs = 1 and per >= 2005) or (cs = 2 and per <= 2004))
equation j0.ls y c x1 x2
call statsmatch("j0", "jpool")
