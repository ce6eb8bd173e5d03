' The p-values and critical values the unit-root and cointegration tests
' print are MacKinnon's (1996) response surfaces, evaluated as his own
' routines evaluate them: the augmented Dickey-Fuller test of log
' AirPassengers with a trend and two lags (T = 141), the Dickey-Fuller test
' with a constant (T = 143) and the Engle-Granger test of urca's Danish
' money demand data, against make_uroot_mackinnon_reference.R, to the digits
' printed. The tests' footnotes name the source.
include _independence_checks
include _uroot_mackinnon_reference

pageselect air
series lap = log(ap)
freeze(tt) lap.uroot(adf, trend, lag=2, save=v)
call same("the ADF observations", v(1), ref_adf_n)
call cellnear(tt, 8, 4, ref_adf_t, 1e-6)
call celltext(tt, 8, 5, @str(ref_adf_p, "f.4"))
call cellnear(tt, 9, 4, ref_adf_cv1, 1e-6)
call cellnear(tt, 10, 4, ref_adf_cv2, 1e-6)
call cellnear(tt, 11, 4, ref_adf_cv3, 1e-6)
call celltext(tt, 13, 1, "*MacKinnon (1996) one-sided p-values.")
' The p-value far in the tail, beyond the surfaces' last quantile.
if @abs(v(4) - ref_adf_p) > 1e-9 then
  call fail("the ADF p-value is " + @str(v(4), "g10") + ", not " + @str(ref_adf_p, "g10"))
endif

freeze(td) lap.uroot(adf, const, lag=0, save=w)
call same("the DF observations", w(1), ref_df_n)
call cellnear(td, 8, 4, ref_df_t, 1e-6)
call celltext(td, 8, 5, @str(ref_df_p, "f.4"))
call cellnear(td, 9, 4, ref_df_cv1, 1e-6)
call cellnear(td, 10, 4, ref_df_cv2, 1e-6)
call cellnear(td, 11, 4, ref_df_cv3, 1e-6)

pageselect den
group g lrm lry
freeze(eg) g.coint(method=eg, lag=1)
call cellnear(eg, 11, 2, ref_eg_tau, 1e-6)
call celltext(eg, 11, 3, @str(ref_eg_p, "f.4"))
call celltext(eg, 13, 1, "*MacKinnon (1996) p-values for 2 series.")
