' The discrete random draws take parameters of any size in bounded time:
' RBINOM(V, 1E308, 0.3), RPOISSON(V, 1E308) and RNEGBIN(V, 3, 1E-300) ran
' past 30 s (rejection tests whose log-gamma sums lost every digit, and a
' count of 3e300 trials). The draws keep their laws' means where a mean can
' be summed: the Poisson limit of a binomial of tiny p, the normal limits
' past 2^53, the gamma-Poisson mixture of a negative binomial of many trials.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 1000
rndseed 12
tic
series v
rbinom(v, 1e308, 0.3)
call within("a binomial draw of 1e308 trials", v(1) / 3e307, 1, 1e-6)
rpoisson(v, 1e308)
call within("a Poisson draw of mean 1e308", v(1) / 1e308, 1, 1e-6)
rnegbin(v, 3, 1e-300)
if not (v(1) > 0 and v(1) < 1e308) or @nas(v) > 0 then
  call fail("a negative binomial draw of p 1e-300 gives " + @str(v(1)))
endif
series b = @rbinom(1e308, 1e-300)
call within("the mean of binomial draws of mean 1e8", @mean(b), 1e8, 1e-3)
call within("their variance", @var(b), 1e8, 0.15)
series b2 = @rbinom(1e20, 0.5)
call within("the mean of binomial draws of 1e20 trials", @mean(b2), 5e19, 1e-9)
series p = @rpoisson(1e20)
call within("the mean of Poisson draws of mean 1e20", @mean(p), 1e20, 1e-9)
call within("their variance", @var(p), 1e20, 0.15)
series nb = @rnegbin(3, 1e-6)
call within("the mean of negative binomial draws of 3e6 expected failures", @mean(nb), 3e6, 0.1)
series nb2 = @rnegbin(1e8, 0.5)
call within("the mean of negative binomial draws of 1e8 successes", @mean(nb2), 1e8, 1e-3)
call within("their variance", @var(nb2), 2e8, 0.15)
' The small parameters keep their exact methods.
series nb3 = @rnegbin(4, 0.4)
call within("the mean of negative binomial draws of 4 successes", @mean(nb3), 6, 0.15)
series b3 = @rbinom(20, 0.3)
call within("the mean of binomial draws of 20 trials", @mean(b3), 6, 0.05)
if @toc > 30 then
  call fail("the draws took " + @str(@toc) + " s")
endif
