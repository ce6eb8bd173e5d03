' expect: Non-positive dependent variable values are not allowed in the gamma family
' GLM of the gamma family stops at a dependent variable that is not positive.
include _glm_reference
equation e.glm(family=gamma) yn c x1 ' stops here
