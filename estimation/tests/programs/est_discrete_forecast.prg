' Forecasts of index equations against their closed forms at the
' estimates: the logit probability, the Poisson mean, the ordered index,
' and the expected value of the censored normal at zero,
' Phi(u/s) u + s phi(u/s).
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

equation b.logit yb c x1 x2
b.forecast pb
series u = b.@coefs(1) + b.@coefs(2) * x1 + b.@coefs(3) * x2
series db = pb - 1 / (1 + exp(-u))
call within("logit forecast", @max(@abs(db)), 0, 1e-12)

equation p.count yp c x1 x2
p.forecast mp
series u = p.@coefs(1) + p.@coefs(2) * x1 + p.@coefs(3) * x2
series dp = mp - exp(u)
call within("count forecast", @max(@abs(dp)), 0, 1e-10)

equation o.ordered yo x1 x2
o.forecast io
series dio = io - (o.@coefs(1) * x1 + o.@coefs(2) * x2)
call within("ordered index", @max(@abs(dio)), 0, 1e-12)

equation t.tobit yc c x1 x2
t.forecast ec
series u = t.@coefs(1) + t.@coefs(2) * x1 + t.@coefs(3) * x2
!s = t.@coefs(4)
series dc = ec - (@cnorm(u / !s) * u + !s * @dnorm(u / !s))
call within("censored expected value", @max(@abs(dc)), 0, 1e-10)

' The extreme value model censored on the right at R: u P + s M1(z) + R (1 - P)
' with z = (R - u)/s, P = 1 - exp(-e^z) and M1(z) the partial mean, with
' x = e^z, -e^-x ln x - E1(x) - gamma; E1 by its power series below 1 and
' its continued fraction (evaluated from the tail) above.
equation x.censored(d=x, r=1.5) yev c x1 x2
x.forecast ex
series u = x.@coefs(1) + x.@coefs(2) * x1 + x.@coefs(3) * x2
!s = x.@coefs(4)
series ez = exp((1.5 - u) / !s)
!gamma = 0.57721566490153286
series e1s = -!gamma - log(ez)
series term = 1
for !k = 1 to 60
  term = -term * ez / !k
  e1s = e1s - term / !k
next
series tail = ez
for !k = 400 to 1 step -1
  tail = ez + !k / (1 + !k / tail)
next
series e1 = @recode(ez < 1, e1s, exp(-ez) / tail)
series m1 = -exp(-ez) * log(ez) - e1 - !gamma
series pr = 1 - exp(-ez)
series dx = ex - (u * pr + !s * m1 + 1.5 * (1 - pr))
call within("extreme value expected value", @max(@abs(dx)), 0, 1e-10)
call within("extreme value forecast missing", @nas(ex), 0, 0)
