' Two-stage least squares with random effects: cross-section effects,
' balanced and unbalanced, period effects and two-way effects by each of
' the three component estimators, and mixed with fixed effects, against
' the plain-Python generalised two-stage estimator whose moment
' expectations are dense traces; the between regression still needs more
' cross-sections than coefficients. Cross-section weights with
' instruments, against weighted two-stage least squares, and GMM with
' fixed effects and White period weights.
include _panel_estimation_page
include _panel_estimates_checks
include _panel_re_iv_reference

%spec = "y c x1 x2 @ x1(-1) x2 x1(-2)"
equation e1.tsls(cx=r) {%spec}
call coefsmatch("e1", "ivrcxsa")
equation e2.tsls(cx=r, rancalc=wh) {%spec}
call coefsmatch("e2", "ivrcxwh")
equation e3.tsls(cx=r, rancalc=wk) {%spec}
call coefsmatch("e3", "ivrcxwk")
equation e4.tsls(per=r) {%spec}
call coefsmatch("e4", "ivrpersa")
equation e5.tsls(per=r, rancalc=wh) {%spec}
call coefsmatch("e5", "ivrperwh")
equation e6.tsls(per=r, rancalc=wk) {%spec}
call coefsmatch("e6", "ivrperwk")
equation e7.tsls(cx=r, per=r) {%spec}
call coefsmatch("e7", "ivr2sa")
equation e7wh.tsls(cx=r, per=r, rancalc=wh) {%spec}
call coefsmatch("e7wh", "ivr2wh")
equation e7wk.tsls(cx=r, per=r, rancalc=wk) {%spec}
call coefsmatch("e7wk", "ivr2wk")
' Random effects of one dimension, fixed effects of the other.
equation m1.tsls(cx=r, per=f) {%spec}
call coefsmatch("m1", "ivrcxfper")
equation m2.tsls(cx=f, per=r) {%spec}
call coefsmatch("m2", "ivrperfcx")
for !i = 1 to 7
  %case = @word("ivrcxsa ivrcxwh ivrcxwk ivrpersa ivrperwh ivrperwk ivr2sa", !i)
  %want = "ref_" + %case + "_ssr"
  call nearscalar("e" + @str(!i) + ".@ssr", {%want}, 1e-8)
next
freeze(out1) e1.output
call outputhas("out1", "Cross-section random")

smpl if cs <= 3
call fails("equation e8.tsls(cx=r) " + %spec, "for between estimator")
smpl @all

' Cross-section weights with instruments weight the instruments too.
equation e9.tsls(wgt=cxdiag) {%spec}
call coefsmatch("e9", "ivcxw")

' With cross-section fixed effects the residuals sum to zero in every
' section: White period weights give the constant's moment no weight
' instead of inverting what rounding leaves of it.
equation e10.gmm(cx=f, gmm=perwhite) {%spec}
call coefsmatch("e10", "gmmfpw")

' Unbalanced: each section its own quasi-demeaning weight.
smpl if not ((cs = 2 and per >= 2007) or (cs = 4 and per <= 2004))
equation u1.tsls(cx=r) {%spec}
call coefsmatch("u1", "uivrcxsa")
equation u2.tsls(cx=r, rancalc=wh) {%spec}
call coefsmatch("u2", "uivrcxwh")
equation u3.tsls(cx=r, rancalc=wk) {%spec}
call coefsmatch("u3", "uivrcxwk")
smpl @all
