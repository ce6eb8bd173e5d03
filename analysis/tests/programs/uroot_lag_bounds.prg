' A lag, a largest lag or an autoregressive spectral order past the usable
' observations is refused at once with too few observations, before any
' regression is sized by it (lag=2147483647 on 31 observations ran past
' 20 s at 4 GB before); a lag the data allows still runs.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 31
rndseed 7
series x = @cumsum(nrnd)
call fails("x.uroot(adf, lag=2147483647)", "Insufficient number of observations")
call fails("x.uroot(adf, lag=31)", "Insufficient number of observations")
call fails("x.uroot(adf, maxlag=2147483647)", "Insufficient number of observations")
call fails("x.uroot(dfgls, lag=1000000)", "Insufficient number of observations")
call fails("x.uroot(pp, hac=ar, lag=2147483647)", "Insufficient number of observations")
call fails("x.uroot(dif=1, adf, lag=30)", "Insufficient number of observations")
freeze(tab) x.uroot(adf, lag=2)
if not @isobject("tab") then
  seterr "ADF with two lags made no table"
endif
