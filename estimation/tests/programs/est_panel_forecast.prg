' Forecast standard errors of panel equations against the closed forms of
' the recursion: a static forecast has s^2 + g'Vg; a dynamic one restarts
' at each cross-section's first forecast observation and adds rho^2 times
' the earlier step's variance inside it; a gap in the sample leaves the
' lag actual, so the next error is one step again.
include ../../../lang/tests/programs/_fn_checks
include _panel_grunfeld

' g'Vg for the three regressors of an equation at one observation.
subroutine quad(string %eq, scalar g1, scalar g2, scalar g3, scalar out)
  matrix qv = {%eq}.@coefcov
  vector(3) qg
  qg(1) = g1
  qg(2) = g2
  qg(3) = g3
  out = 0
  for !qi = 1 to 3
    for !qj = 1 to 3
      out = out + qg(!qi) * qv(!qi, !qj) * qg(!qj)
    next
  next
endsub

equation f1.ls(cx=f) inv c value capital
f1.fit yf yf_se
scalar s2 = f1.@se ^ 2
scalar q = 0
call quad("f1", 1, value(21), capital(21), q)
call within("the static error at obs 21", yf_se(21), @sqrt(s2 + q), 1e-9)
call quad("f1", 1, value(200), capital(200), q)
call within("the static error at obs 200", yf_se(200), @sqrt(s2 + q), 1e-9)

' Three cross-sections forecast dynamically from 1950 on.
equation d1.ls inv c value inv(-1)
scalar s2 = d1.@se ^ 2
scalar rho = d1.@coefs(3)
smpl if year >= 1950 and firm <= 3
d1.forecast(d) yd yd_se
smpl @all
for !first = 16 to 56 step 20
  call quad("d1", 1, value(!first), inv(!first - 1), q)
  scalar q0 = q
  call within("the first step of a cross-section at " + @str(!first), yd_se(!first), @sqrt(s2 + q0), 1e-9)
  call quad("d1", 1, value(!first + 1), yd(!first), q)
  call within("the second step at " + @str(!first + 1), yd_se(!first + 1), @sqrt(s2 + q + rho ^ 2 * (s2 + q0)), 1e-9)
next
if not @isna(yd_se(61)) then
  call fail("the fourth cross-section is outside the forecast sample")
endif

' Without coefficient uncertainty, and with 1952 left out of the first
' cross-section: 1953 reads the actual 1952 value and starts again.
smpl if year >= 1950 and year <> 1952 and firm = 1
d1.forecast(d, nocoef) yn yn_se
smpl @all
call within("one step", yn_se(16), @sqrt(s2), 1e-9)
call within("two steps", yn_se(17), @sqrt(s2 * (1 + rho ^ 2)), 1e-9)
call within("after the gap", yn_se(19), @sqrt(s2), 1e-9)
call within("two steps after the gap", yn_se(20), @sqrt(s2 * (1 + rho ^ 2)), 1e-9)

' A fixed-effects fit adds each observation's estimated effects, so it
' gives back the fitted values of the estimation, one- and two-way.
equation fe1.ls(cx=f) inv c value capital
fe1.fit yfe1
series gfe1 = yfe1 - (inv - resid)
call within("the one-way fixed-effects fit", @max(@abs(gfe1)), 0, 1e-9)
equation fe2.ls(cx=f, per=f) inv c value capital
fe2.fit yfe2
series gfe2 = yfe2 - (inv - resid)
call within("the two-way fixed-effects fit", @max(@abs(gfe2)), 0, 1e-9)
