' EXTREME on an equation: the binary model with the extreme value
' distribution, P(y = 1) = exp(-exp(-x'b)), against R 4.2: the
' complementary log-log glm of 1 - y with the linear predictor -x'b,
' glm(I(1 - yb) ~ x, binomial(link = "cloglog")), whose coefficients are
' the negated ones and whose logLik is the same; the standard errors from
' the observed Hessian, numDeriv::hessian of that log likelihood at the
' estimates (the glm's own use the expected information). Re-estimating an
' existing equation replaces its method; a dependent variable with no
' value 0 or 1 leaves nothing to fit.
include ../../../lang/tests/programs/_fn_checks

wfcreate u 20
vector(20) v
v.fill 0.18, 0.722, 0.421, 0.022, 0.082, 0.372, 0.772, -0.59, -0.051, -0.086, 0.121, 0.219, -0.779, 0.9, -0.628, 0.682, -0.45, -0.086, 0.49, 0.912
mtos(v, x)
v.fill 2, 4, 3, 1, 0, 2, 5, 0, 1, 1, 2, 3, 0, 6, 1, 3, 0, 2, 2, 5
mtos(v, y)
delete v
series yb = y > 2

equation e1.extreme yb c x
call within("constant", e1.@coefs(1), -1.63334246945209, 1e-6)
call within("slope", e1.@coefs(2), 5.61727690665887, 1e-6)
call within("s.e. of the constant", e1.@stderrs(1), 0.859744411285, 1e-6)
call within("s.e. of the slope", e1.@stderrs(2), 2.61789429328, 1e-6)
call within("log likelihood", e1.@logl, -4.64105158227615, 1e-9)
' 7 of the 20 are 1: the constant-only likelihood 7 log(0.35) + 13 log(0.65).
call within("restricted log likelihood", e1.@rlogl, 7 * log(0.35) + 13 * log(0.65), 1e-9)
call textscalar("e1.@method", "BINARY")

equation e2.ls yb c x
e2.extreme yb c x
call within("re-estimated slope", e2.@coefs(2), 5.61727690665887, 1e-6)
series y5 = y + 5
call fails("e2.extreme y5 c x", "non-(0-1) observations")
call within("slope after the refusal", e2.@coefs(2), 5.61727690665887, 1e-6)
