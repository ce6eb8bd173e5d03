' The summary-statistic members of equations that only some methods fill:
' the GLM deviance and Pearson statistics, the restricted log likelihood of
' a binary model, the weighted mean and weight scale of weighted least
' squares and the HAC bandwidth, each against an independent reference, and
' NA from an equation whose method has no such statistic.
include ../../../lang/tests/programs/_fn_checks

wfcreate u 20
vector(20) v
v.fill 0.18, 0.722, 0.421, 0.022, 0.082, 0.372, 0.772, -0.59, -0.051, -0.086, 0.121, 0.219, -0.779, 0.9, -0.628, 0.682, -0.45, -0.086, 0.49, 0.912
mtos(v, x)
v.fill 2, 4, 3, 1, 0, 2, 5, 0, 1, 1, 2, 3, 0, 6, 1, 3, 0, 2, 2, 5
mtos(v, y)
v.fill 1.5, 0.6, 1.1, 1.0, 1.4, 1.6, 1.4, 2.0, 1.6, 1.3, 1.7, 1.7, 1.5, 2.0, 1.5, 0.7, 0.7, 1.9, 0.9, 1.4
mtos(v, w)
delete v

' R 4.2: g <- glm(y ~ x, family = poisson); deviance(g) / df.residual(g),
' g$null.deviance and sum(residuals(g, type = "pearson")^2) / 18.
equation eg.glm(family=poisson) y c x
call nearscalar("eg.@deviancestat", 0.471610509041752, 1e-9)
call nearscalar("eg.@rdeviance", 32.5879571515995, 1e-9)
call nearscalar("eg.@pearsonstat", 0.36390759202068, 1e-7)

' The restricted (constant only) log likelihood of the probit of y > 2:
' 7 of the 20 observations are 1, so it is 7 log(0.35) + 13 log(0.65).
equation eb.binary y>2 c x
call nearscalar("eb.@rlogl", 7 * log(0.35) + 13 * log(0.65), 1e-9)

' Inverse standard deviation weights, scaled to a mean of one: the weight
' scale is 1 / mean(w) = 1 / 1.375 and the weighted mean of y uses the
' squared weights, R 4.2 weighted.mean(y, w^2).
equation ew.ls(w=w) y c x
call nearscalar("ew.@wgtscale", 1 / 1.375, 1e-12)
call nearscalar("ew.@wmeandep", 2.19834911386259, 1e-12)

' The HAC bandwidths. Newey-West's fixed one is floor(4 (T / 100)^(2/9)) + 1,
' 3 for T = 20; Andrews' for the Bartlett kernel is (1.5 alpha T)^(1/3)
' with alpha from an AR(1) fitted by least squares without a constant to
' each score column u and x u, the columns weighted equally (the formula
' of Andrews 1991 evaluated in R 4.2 on lm(y ~ x)).
equation eh.ls(cov=hac) y c x
call nearscalar("eh.@hacbw", @floor(4 * (20 / 100) ^ (2 / 9)) + 1, 0)
equation ea.ls(cov=hac, covbw=andrews) y c x
call nearscalar("ea.@hacbw", 2.20172876756794, 1e-9)

' Least squares with the ordinary covariance has none of them.
equation el.ls y c x
for %m @deviancestat @rdeviance @pearsonstat @rlogl @wgtscale @wmeandep @hacbw
  call givesna("el." + %m)
next
