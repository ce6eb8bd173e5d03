' Cross-section weights estimated once from the pooled residuals: the
' weighted fit against plain-Python weighted least squares, the weighted
' and unweighted sums of squares; the other weightings estimate.
include _panel_estimation_page
include _panel_estimates_checks

equation e1.ls(wgt=cxdiag) y c x1 x2
call coefsmatch("e1", "cxw")
call nearscalar("e1.@ssr", ref_cxw_ssr, 1e-8)
' The ordinary residuals are the unweighted ones; the standardised ones
' are weighted and divided by the weighted S.E., so their squares sum to
' n - k.
e1.makeresids r0
call nearscalar("@sumsq(r0)", ref_cxw_ussr, 1e-8)
e1.makeresids(s) r3
call nearscalar("@sumsq(r3)", 37, 1e-10)

' ITER=NONE estimates with the weights kept from the earlier estimate, so
' it gives the same fit; an equation without kept weights refuses it.
e1.ls(wgt=cxdiag, iter=none) y c x1 x2
call coefsmatch("e1", "cxw")
call fails("equation e0.ls(wgt=cxdiag, iter=none) y c x1 x2", "GLS weights were not saved with this equation")

' Iterated period weights converge and SUR weights estimate.
equation e3.ls(wgt=perdiag, iter=seq) y c x1 x2
equation e4.ls(wgt=cxsur) y c x1 x2
equation e5.ls(cx=f, wgt=cxsur, iter=sim) y c x1 x2
if @isna(e3.@coefs(2)) or @isna(e4.@coefs(2)) or @isna(e5.@coefs(2)) then
  call fail("a weighted fit has no coefficients")
endif
