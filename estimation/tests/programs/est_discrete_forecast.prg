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
