' FIT and FORECAST of a Poisson GLM with an offset: the means, the inverse
' link of the index at the estimates, over the estimation sample and beyond
' it, against R's predict.glm (_glm_forecast_reference: the response, and
' the link through the log of the means). Where a regressor has no value
' the forecast is NA; an unestimated GLM does not forecast.
include ../../../lang/tests/programs/_fn_checks
include _glm_forecast_reference
smpl 1 25
equation eg.glm(family=poisson, offset=log(e), c=1e-12) y c x z
smpl 1 30
eg.fit mu_fit
eg.forecast mu_fc
for !t = 1 to 30
  %at = " at " + @str(!t)
  call within("FIT" + %at, @elem(mu_fit, !t), ref_glm_mu{!t}, 1e-8)
  call within("FORECAST" + %at, @elem(mu_fc, !t), ref_glm_mu{!t}, 1e-8)
  call within("the link" + %at, log(@elem(mu_fc, !t)), ref_glm_eta{!t}, 1e-8)
next

' Beyond the regressors' data the forecast has no value.
z(28) = na
eg.forecast mu_gap
if not @isna(@elem(mu_gap, 28)) or @isna(@elem(mu_gap, 27)) then
  call fail("the forecast where Z is NA is " + @str(@elem(mu_gap, 28)))
endif

equation eu
call fails("eu.forecast mu_u", "Equation estimates are not valid")
