' expect: Invalid specification for the distribution parameter (must be greater than or equal to 0)
' A negative binomial parameter below 0 is refused before estimation.
include _glm_reference
equation e.glm(family=negbin, fparam=-1) ynb c x1 ' stops here
