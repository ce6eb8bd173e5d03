' expect: Unable to estimate GLM equation. Specification is nonlinear in the parameters
' GLM takes an index linear in its coefficients only.
include _glm_reference
equation e.glm(family=poisson) yp = exp(c(1) + c(2) * x1) ' stops here
