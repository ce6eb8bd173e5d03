' A GLM list equation's estimates go back to the coefficient vector in
' regressor order, as an explicit one's go to the elements it names.
include ../../../lang/tests/programs/_fn_checks
include _glm_reference

equation e.glm(family=poisson) yp c x1
coef(2) b
equation e2.glm(family=poisson) yp = b(2) + b(1) * x1
c = 0
b = 0
e.updatecoefs
e2.updatecoefs
call within("list constant", c(1), e.@coefs(1), 1e-12)
call within("list slope", c(2), e.@coefs(2), 1e-12)
call within("explicit constant", b(2), e.@coefs(1), 1e-8)
call within("explicit slope", b(1), e.@coefs(2), 1e-8)
