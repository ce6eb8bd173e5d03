' After an estimation the page's RESID series holds its residuals: the
' dependent less the fit inside the estimation sample, NA outside it.
wfcreate(wf=resid) u 30
series x = @trend
series y = 1 + 2 * x + @sin(x)
y(7) = na
smpl 3 28
equation eq1.ls y c x
smpl @all
if @obs(resid) <> 25 then
  seterr "RESID has " + @str(@obs(resid)) + " values, not 25"
endif
series fit = eq1.@coefs(1) + eq1.@coefs(2) * x
series gap = @abs(resid - (y - fit))
if @max(gap) > 1e-10 then
  seterr "RESID differs from y less the fit by " + @str(@max(gap))
endif
if not @isna(resid(1)) or not @isna(resid(7)) or not @isna(resid(30)) then
  seterr "RESID has values outside the estimation sample"
endif
if @abs(@sumsq(resid) - eq1.@ssr) > 1e-9 then
  seterr "the squares of RESID do not add up to the SSR"
endif
