' Dynamic panel GMM in forward orthogonal deviations with @DYN instruments:
' 2SLS weights and two-step White period, White diagonal, cross-section
' weights, period weights and period SUR, each against plain-Python GMM;
' cross-section system weights are refused.
include _panel_dynamic_page
include _panel_gmm_checks

%spec = "y y(-1) x @ @dyn(y, -2, -3) x"
equation e1.gmm(cx=od) {%spec}
call gmmmatch("e1", "od")
equation e2.gmm(cx=od, gmm=perwhite) {%spec}
call gmmmatch("e2", "odpw")
equation e3.gmm(cx=od, gmm=stackedwhite) {%spec}
call gmmmatch("e3", "odsw")
equation e4.gmm(cx=od, gmm=cxdiag) {%spec}
call gmmmatch("e4", "odcd")
equation e5.gmm(cx=od, gmm=perdiag) {%spec}
call gmmmatch("e5", "odpd")
equation e6.gmm(cx=od, gmm=persur) {%spec}
call gmmmatch("e6", "odps")
call fails("equation e7.gmm(cx=od, gmm=cxsur) " + %spec, "not allowed with cross-section system weights")
