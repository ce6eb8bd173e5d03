' Forecasts of panel equations with AR(1) errors and cross-section fixed
' effects against the closed forms: the static fit at t is
' (x(t) - rho x(t-1))'b + (1 - rho) f + rho y(t-1), so the actual value less
' the fit is the estimation's innovation, and a cross-section's first year,
' with no lag inside it, has none; its standard error is s^2 + g'Vg with
' g = (1 - rho, value(t) - rho value(t-1), capital(t) - rho capital(t-1),
' u(t-1)); a dynamic forecast continues the AR recursion from its first
' year in each cross-section; the explicit form forecasts the same.
include ../../../lang/tests/programs/_fn_checks
include _panel_grunfeld

equation l1.ls(cx=f, c=1e-8) inv c value capital ar(1)
l1.makeresids e1
call within("coefficients kept", @rows(l1.@coefs), 4, 0)
l1.fit yl yl_se
call within("fitted count", @obs(yl), 190, 0)
call within("the fit is the actual less the innovation", @max(@abs(inv - yl - e1)), 0, 1e-8)
if @isna(yl(21)) = 0 then
  call fail("the second firm's first year has a fit")
endif

' The effect of the second firm from its fit at obs 22, u(21), and the
' standard error at 22.
scalar rho = l1.@coefs(4)
scalar b1 = l1.@coefs(1)
scalar b2 = l1.@coefs(2)
scalar b3 = l1.@coefs(3)
scalar xb22 = b1 + b2 * value(22) + b3 * capital(22)
scalar xb21 = b1 + b2 * value(21) + b3 * capital(21)
scalar f2 = (yl(22) - rho * inv(21) - xb22 + rho * xb21) / (1 - rho)
scalar u21 = inv(21) - xb21 - f2
matrix v = l1.@coefcov
vector(4) g
g(1) = 1 - rho
g(2) = value(22) - rho * value(21)
g(3) = capital(22) - rho * capital(21)
g(4) = u21
scalar q = @transpose(g) * v * g
call within("the static error at obs 22", yl_se(22), @sqrt(l1.@se ^ 2 + q), 1e-4)

' Dynamic from 1950 in each firm: the first step is the fit, the second
' continues from the first step's disturbance.
smpl if year >= 1950
l1.forecast yd
smpl @all
call within("first dynamic step", yd(36), yl(36), 1e-9)
scalar xb36 = b1 + b2 * value(36) + b3 * capital(36)
scalar xb37 = b1 + b2 * value(37) + b3 * capital(37)
call within("second dynamic step", yd(37), xb37 + f2 + rho * (yd(36) - xb36 - f2), 1e-8)
call within("dynamic count", @obs(yd), 50, 0)

c = 0
equation n1.ls(cx=f, c=1e-8) inv = c(1) + c(2)*value + c(3)*capital + [ar(1)=c(4)]
n1.fit yn
call within("the explicit form's fit", @max(@abs(yn - yl)), 0, 1e-6)
