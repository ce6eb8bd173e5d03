' The random draws of every distribution, in a series of 100000: the mean
' and variance of the sample within five standard errors of the
' distribution's own (the variance's standard error from the excess
' kurtosis), whole numbers for the discrete ones, draws within the support;
' the fill words (RNORM(m), RUNIF(s, a, b), RNDINT(v, n) ...), the random
' matrices @MRND and @MNRND, and the mistakes most likely with them.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100000
rndseed(type=kn) 20240601

' moments(e, mean, variance, excess kurtosis)
subroutine moments(string %e, scalar mu, scalar var, scalar kurt)
  series fn_d = {%e}
  !n = @obs(fn_d)
  !m = @mean(fn_d)
  !v = @vars(fn_d)
  if !n <> 100000 then
    %m = %e + " gave " + @str(!n) + " draws"
    seterr %m
  endif
  if @abs(!m - mu) > 5 * @sqrt(var / !n) then
    %m = %e + ": the sample mean " + @str(!m) + " is far from " + @str(mu)
    seterr %m
  endif
  if @abs(!v - var) > 5 * var * @sqrt((kurt + 2) / !n) then
    %m = %e + ": the sample variance " + @str(!v) + " is far from " + @str(var)
    seterr %m
  endif
endsub

call moments("@rnd", 0.5, 1 / 12, -1.2)
call moments("@nrnd", 0, 1, 0)
call moments("@rnorm", 0, 1, 0)
call moments("@runif(2, 5)", 3.5, 0.75, -1.2)
call moments("@rexp(2)", 2, 4, 6)
call moments("@rchisq(4)", 4, 8, 3)
call moments("@rtdist(10)", 0, 1.25, 1)
call moments("@rfdist(5, 20)", 20 / 18, 18400 / 25920, 8.79)
' gamma with scale 2 and shape 3
call moments("@rgamma(2, 3)", 6, 12, 2)
call moments("@rbeta(2, 3)", 0.4, 0.04, -0.642857)
call moments("@rlognorm(0, 0.5)", 1.1331484530668263, 0.3646958540123865, 5.898)
' Weibull with scale 2 and shape 3: b G(1 + 1/c), b^2 (G(1 + 2/c) - G(1 + 1/c)^2)
call moments("@rweib(2, 3)", 1.785959023138499, 0.421331539473913, -0.2705)
call moments("@rpareto(1, 5)", 1.25, 5 / 48, 70.8)
' the generalised error distribution has unit variance
call moments("@rged(1.5)", 0, 1, 0.762)
call moments("@rlaplace", 0, 2, 3)
call moments("@rlogistic", 0, 3.289868133696453, 1.2)
' the smallest-extreme-value distribution: mean minus Euler's constant
call moments("@rextreme", -0.5772156649015329, 1.6449340668482264, 2.4)
call moments("@rbinom(20, 0.3)", 6, 4.2, -0.0619)
call moments("@rpoisson(3)", 3, 3, 1 / 3)
' failures before the 4th success with probability 0.4
call moments("@rnegbin(4, 0.4)", 6, 15, 1.5667)

' discrete draws are whole numbers within their support; uniforms within
' their interval
series b = @rbinom(20, 0.3)
series pois = @rpoisson(3)
series nb = @rnegbin(4, 0.4)
series un = @runif(2, 5)
if @max(@abs(b - @round(b))) <> 0 or @min(b) < 0 or @max(b) > 20 then
  seterr "@RBINOM drew something other than a whole number from 0 to 20"
endif
if @max(@abs(pois - @round(pois))) <> 0 or @max(@abs(nb - @round(nb))) <> 0 or @min(pois) < 0 or @min(nb) < 0 then
  seterr "@RPOISSON or @RNEGBIN drew something other than a whole number"
endif
if @min(un) < 2 or @max(un) > 5 then
  seterr "@RUNIF(2, 5) drew outside 2 to 5"
endif

' Cauchy draws (series expressions only): half lie within one scale of the
' centre
series cauchy = @rcauchy(1, 2)
series inside = @abs(cauchy - 1) < 2
if @abs(@mean(inside) - 0.5) > 5 * @sqrt(0.25 / 100000) then
  seterr "@RCAUCHY(1, 2) draws from the wrong distribution"
endif

' every fill word fills a vector with draws of its distribution
vector(20000) filled
subroutine fill(string %statement, scalar mu, scalar var)
  filled = na
  {%statement}
  if @abs(@mean(filled) - mu) > 5 * @sqrt(var / 20000) then
    %m = %statement + " filled draws with the mean " + @str(@mean(filled)) + ", not " + @str(mu)
    seterr %m
  endif
endsub
call fill("rnd(filled)", 0.5, 1 / 12)
call fill("nrnd(filled)", 0, 1)
call fill("rnorm(filled)", 0, 1)
call fill("rextreme(filled)", -0.5772156649015329, 1.6449340668482264)
call fill("rlaplace(filled)", 0, 2)
call fill("rlogistic(filled)", 0, 3.289868133696453)
call fill("rchisq(filled, 3)", 3, 6)
call fill("rexp(filled, 2)", 2, 4)
call fill("rged(filled, 1.5)", 0, 1)
call fill("rpoisson(filled, 3)", 3, 3)
call fill("rtdist(filled, 5)", 0, 5 / 3)
call fill("rbeta(filled, 2, 3)", 0.4, 0.04)
call fill("rbinom(filled, 10, 0.5)", 5, 2.5)
call fill("rfdist(filled, 3, 20)", 20 / 18, 1.0802469135802468)
call fill("rgamma(filled, 2, 3)", 6, 12)
call fill("rlognorm(filled, 0, 0.5)", 1.1331484530668263, 0.3646958540123865)
call fill("rnegbin(filled, 3, 0.5)", 3, 6)
call fill("rpareto(filled, 1, 5)", 1.25, 5 / 48)
call fill("runif(filled, 1, 2)", 1.5, 1 / 12)
call fill("rweib(filled, 2, 3)", 1.785959023138499, 0.421331539473913)

' @RNDINT(n) and the other fill words
vector(20000) ints
rndint(ints, 9)
if @max(@abs(ints - @round(ints))) <> 0 or @min(ints) <> 0 or @max(ints) <> 9 then
  seterr "RNDINT(v, 9) should fill whole numbers from 0 to 9"
endif
' uniform on 0 ... 9: mean 4.5, variance 8.25
if @abs(@mean(ints) - 4.5) > 5 * @sqrt(8.25 / 20000) then
  seterr "RNDINT(v, 9) is not uniform"
endif
scalar one = @rndint(0)
if one <> 0 then
  seterr "@RNDINT(0) should be 0"
endif
matrix(300, 200) normals
rnorm(normals)
if @abs(@mean(normals)) > 5 * @sqrt(1 / 60000) or @abs(@var(normals) - 1) > 5 * @sqrt(2 / 60000) then
  seterr "RNORM(m) does not fill standard normal draws"
endif
scalar s = -1
runif(s, 10, 20)
if s < 10 or s > 20 then
  seterr "RUNIF(s, 10, 20) should draw from 10 to 20"
endif
matrix(200, 100) gammas
rgamma(gammas, 2, 3)
if @abs(@mean(gammas) - 6) > 5 * @sqrt(12 / 20000) then
  seterr "RGAMMA(m, 2, 3) does not fill gamma draws"
endif
matrix u = @mrnd(300, 100)
matrix z = @mnrnd(300, 100)
if @rows(u) <> 300 or @columns(z) <> 100 or @min(u) < 0 or @max(u) > 1 then
  seterr "@MRND(300, 100) should be a 300 x 100 matrix of uniforms"
endif
if @abs(@mean(u) - 0.5) > 5 * @sqrt(1 / 360000) or @abs(@mean(z)) > 5 * @sqrt(1 / 30000) then
  seterr "@MRND or @MNRND draws from the wrong distribution"
endif

' the mistakes
string word = "a"
call fails("scalar z = @rchisq(-1)", "Positive or non-negative argument to function expected")
call fails("scalar z = @rndint(-1)", "Positive or non-negative argument to function expected")
call fails("scalar z = @rbinom(5, 1.5)", "Probabilities must be between 0 and 1")
call fails("series zs = @runif(2, 1)", "Upper limit parameter must exceed lower limit parameter")
call fails("series zs = @rexp()", "Incorrect number of arguments for @REXP function")
call fails("scalar z = @rgamma(2)", "Required argument 2 missing")
call fails("rnorm(word)", "Illegal function call")
call fails("series zs = @rndint(5)", "@RNDINT is not a Genr or series expression function")

' the resampling functions draw rows of what they are given (their own
' programs are in analysis/tests/programs); @SHUFFLE is @PERMUTE
matrix zm = @shuffle(normals)
if @rows(zm) <> @rows(normals) or @abs(@sum(zm) - @sum(normals)) > 1e-9 * (1 + @abs(@sum(normals))) then
  call fail("@shuffle(normals) is not a reordering of normals")
endif
matrix zm = @resample(normals)
if @rows(zm) <> @rows(normals) then
  call fail("@resample(normals) drew " + @str(@rows(zm)) + " rows")
endif
