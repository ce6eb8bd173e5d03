' Words that name the page's latest equation: FORCST forecasts as
' FORECAST does, and the members without an object name read its results.
wfcreate(wf=latest) u 30
series x = @trend
series y = 1 + 2 * x + @sin(x)
equation eq1.ls y c x
forcst yf
eq1.forecast yf2
if @max(@abs(yf - yf2)) <> 0 then
  seterr "FORCST differs from the equation's FORECAST"
endif
if @schwarz <> eq1.@sc or @tstat(2) <> eq1.@tstats(2) or @covariance(2, 2) <> eq1.@cov(2, 2) then
  seterr "a member of the latest equation differs from the named one"
endif
