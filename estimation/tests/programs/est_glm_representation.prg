' expect: GLM Not yet implemented in this version
' The representations of GLM equations (written to rep.txt, compared with
' est_glm_representation.expected/): the index in its coefficients with an
' offset, and the mean of the link, scaled by the trials of a binomial count.
' A GLM does not forecast its index as its mean.
include _glm_reference

series e10 = 10
equation e.glm(family=binomial, n=e10, link=opow, lparam=0.5, offset=x2 / 10 - 0.1) yb c x1
freeze(sp) e.representations
sp.save rep.txt
equation e2.glm(family=poisson) yp c x1
freeze(sp2) e2.representations
sp2.save rep2.txt
e2.forecast f ' stops here
