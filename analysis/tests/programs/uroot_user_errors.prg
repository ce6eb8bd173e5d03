' The mistakes users make with the unit-root test: a test that needs a
' constant without one, too many I(1) series, a lag range without its
' maximum, a third difference and a word the test does not know.
include _independence_checks
wfcreate u 100
rndseed 7
series x = @cumsum(nrnd)
call fails("x.uroot(kpss, none)", "Only constant or constant and linear trend supported for KPSS test")
call fails("x.uroot(dfgls, none)", "Only constant or constant and linear trend supported for DF-GLS test")
call fails("x.uroot(i1=13)", "Number of I(1) series must be an integer between 1 and 12")
call fails("x.uroot(minlag=2)", "Invalid lag range (MAXLAG cannot be less than MINLAG)")
call fails("x.uroot(dif=3)", "Invalid order of differences")
call fails("x.uroot(pp, hac=ar, band=nw)", "HAC=AR option cannot be used with LAG=DA or LAG=NW options")
call fails("x.uroot(adf, foo)", "FOO is an unrecognized option for UROOT")
' a word of the ADF name runs the same test
x.adf(lag=1, save=v1)
x.uroot(lag=1, save=v2)
call same("the ADF word's statistic", v1(3), v2(3))
' and so does the command form
uroot(lag=1, save=v3) x
call same("the command form's statistic", v3(3), v2(3))
' a series without variation in its differences stops the lag search
series line = @trend
call fails("line.uroot", "Data have zero variance")
