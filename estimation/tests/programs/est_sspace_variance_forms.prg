' A variance written with the observation's trend gives the same fit as the
' same variance written with a series that holds the trend, and differs
' from the variance without it: a variance of coefficients alone is the
' same at every observation, one that reads the observation is not.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
include _sspace_reference
mtos(ref_nile_data, nile)
series tr = 0.02 * @trend

sspace bytrend
bytrend.append @signal nile = lev + [var = exp(c(1) + 0.02 * @trend)]
bytrend.append @state lev = lev(-1) + [var = exp(c(2))]
bytrend.append @param c(1) 9 c(2) 7
bytrend.ml
scalar ll_trend = bytrend.@logl
scalar c1_trend = bytrend.@coefs(1)

sspace byseries
byseries.append @signal nile = lev + [var = exp(c(1) + tr)]
byseries.append @state lev = lev(-1) + [var = exp(c(2))]
byseries.append @param c(1) 9 c(2) 7
byseries.ml
call within("the log likelihood with the trend in a series", byseries.@logl, ll_trend, 1e-10)
call within("the signal's log variance with the trend in a series", byseries.@coefs(1), c1_trend, 1e-8)

' Without the trend the model is the Nile's local level (statsmodels'
' estimates in _sspace_reference).
sspace level
level.append @signal nile = lev + [var = exp(c(1))]
level.append @state lev = lev(-1) + [var = exp(c(2))]
level.append @param c(1) 9 c(2) 7
level.ml
call within("the local level's signal log variance", level.@coefs(1), ref_nile_c1, 1e-5)
call within("the local level's state log variance", level.@coefs(2), ref_nile_c2, 1e-5)
if @abs(level.@logl - ll_trend) < 0.5 then
  call fail("the trend in the variance leaves the log likelihood at " + @str(ll_trend, "g17"))
endif
