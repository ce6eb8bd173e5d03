' expect: Dependent variable outside of censoring limits for observation 3
' The limits of a censored equation: indicators mark the censored
' observations (0 leaves one uncensored, 2 is refused), a truncated model
' drops the observations on its limit, indicators with truncation are
' refused, limits out of order are refused, and a dependent value below
' its left limit stops the estimation naming the observation.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

' Indicators that mark the zeros give the fit at the zero limit.
series cz = (yc = 0)
equation v.censored(c=1e-12) yc c x1 x2
equation i.censored(l=cz, i, c=1e-12) yc c x1 x2
call within("indicator fit", i.@coefs(4), v.@coefs(4), 1e-7)
call within("indicator logl", i.@logl, v.@logl, 1e-8)

' A truncated model keeps only the observations off the limit.
equation t.censored(t, c=1e-12) yc c x1 x2
call within("truncated sample", t.@regobs, ref_obs9, 0)

series bad = cz
bad(5) = 2
call fails("equation b1.censored(l=bad, i) yc c x1 x2", "Censoring indicator not equal to 0 or 1 for observation 5")
call fails("equation b2.censored(l=cz, i, t) yc c x1 x2", "Not available for censoring/truncation models specified by index")
call fails("equation b3.censored(l=1, r=0.5) yc c x1 x2", "Left censoring limit greater than or equal to right censoring limit for observation 1")
call fails("equation b4.censored(l=cz, r=cz, i) yc c x1 x2", "Both left and right censoring indicators equal 1 for observation")

series low = yc
low(3) = yc(3) + 0.5
equation e.censored(l=low) yc c x1 x2 ' stops here
