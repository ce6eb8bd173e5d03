' expect: Internal Error 500
' The Huber-White covariance has no outer-product bread.
include _glm_reference
equation e.glm(family=poisson, cov=sandwich, covinfo=opg) yp c x1 ' stops here
