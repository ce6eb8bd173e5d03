' Binary, count, ordered and censored fits of 20,000 observations, whose
' likelihood and derivatives go by blocks of rows over several threads,
' against the reference fits of make_discrete_many_rows.py (statsmodels and
' scipy on the same data, which both make from the same formulas).
include ../../../lang/tests/programs/_fn_checks
wfcreate u 20000
include _discrete_many_rows_reference
series t = @trend + 1
series x1 = sin(0.37 * t)
series x2 = cos(0.11 * t) + 0.5 * sin(0.05 * t)
series u = t * 0.6180339887498949 - @floor(t * 0.6180339887498949)
series v = t * 0.7548776662466927 - @floor(t * 0.7548776662466927)
series index = 0.3 + 0.8 * x1 - 0.5 * x2
series ylogit = u < 1 / (1 + exp(-index))
series ycount = @floor(3 * v * exp(0.2 + 0.4 * x1 - 0.3 * x2))
series latent = index + 3 * (u - 0.5)
series yord = @recode(latent < -0.5, 0, @recode(latent < 0.5, 1, 2))
series censored = index + 3 * (v - 0.5)
series ycens = @recode(censored > 0, censored, 0)

equation e1.binary(d=l, c=1e-12) ylogit c x1 x2
equation e2.count(c=1e-12) ycount c x1 x2
equation e3.ordered(c=1e-12) yord x1 x2
equation e4.censored(c=1e-12) ycens c x1 x2
%names = "logit count ordered censored"
for !e = 1 to 4
  %m = @word(%names, !e)
  for !j = 1 to e{!e}.@ncoef
    call within(%m + " coef " + @str(!j), e{!e}.@coefs(!j), ref_{%m}_c{!j}, 1e-6)
  next
  call within(%m + " logl", e{!e}.@logl, ref_{%m}_logl, 1e-10)
  if e{!e}.@regobs <> 20000 then
    call fail(%m + " used " + @str(e{!e}.@regobs) + " observations")
  endif
next
for !j = 1 to 3
  call within("logit s.e. " + @str(!j), e1.@stderrs(!j), ref_logit_se{!j}, 1e-6)
  call within("Poisson s.e. " + @str(!j), e2.@stderrs(!j), ref_count_se{!j}, 1e-6)
next
