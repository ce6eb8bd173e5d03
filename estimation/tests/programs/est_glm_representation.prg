' The representations of GLM equations (written to rep.txt, compared with
' est_glm_representation.expected/): the index in its coefficients with an
' offset, and the mean of the link, scaled by the trials of a binomial count;
' an explicit equation's index as written.
' A GLM forecasts its mean, the inverse link of its index.
include _glm_reference

series e10 = 10
equation e.glm(family=binomial, n=e10, link=opow, lparam=0.5, offset=x2 / 10 - 0.1) yb c x1
freeze(sp) e.representations
sp.save rep.txt
equation e2.glm(family=poisson) yp c x1
freeze(sp2) e2.representations
sp2.save rep2.txt
' An explicit index stands as written, its term without a coefficient too.
equation e3.glm(family=gamma, link=log) yg = c(1) + c(2) * @trend + x1 / 2
freeze(sp3) e3.representations
sp3.save rep3.txt
e2.forecast f
series fmean = exp(e2.@coefs(1) + e2.@coefs(2) * x1)
if @max(@abs(f / fmean - 1)) > 1e-12 then
  seterr "the Poisson forecast is not exp of the index"
endif
