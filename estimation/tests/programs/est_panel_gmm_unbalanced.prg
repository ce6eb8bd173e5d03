' Differenced GMM on an unbalanced sample whose sections start and end at
' different periods: the dependent mean and S.D. use each section's own
' transformed values, and the estimates match plain-Python GMM. A section
' whose sample starts late differences its first observation against the
' page's level before it.
include _panel_dynamic_page
include _panel_gmm_checks

smpl if not ((cs = 2 and per <= 2003) or (cs = 5 and per = 2006))
%spec = "y y(-1) x @ @dyn(y, -2, -3) x"
equation e1.gmm(cx=fd) {%spec}
call gmmmatch("e1", "ufd")
equation e2.gmm(cx=fd, gmm=perwhite) {%spec}
call gmmmatch("e2", "ufdpw")
equation e3.gmm(cx=od) {%spec}
call gmmmatch("e3", "uod")
