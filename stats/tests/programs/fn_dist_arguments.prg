' The distribution functions with series, vector and matrix arguments,
' with NA, and the mistakes most likely with them: wrong argument counts and
' types, probabilities outside 0 to 1, parameters outside their domain.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5

' a series argument observation by observation; the quantile inverts the
' distribution function; NA passes through without an error
series x = -1.5 + 0.75 * @trend
x(3) = na
!before = @errorcount
series p = @cnorm(x)
series back = @qnorm(p)
series upper = @chisq(x * x, 1)
if @errorcount <> !before then
  seterr "a series with NA gave an error"
endif
for !i = 1 to 5
  if !i = 3 then
    if not @isna(p(!i)) or not @isna(back(!i)) then
      seterr "NA should pass through @CNORM and @QNORM"
    endif
  else
    if @abs(back(!i) - x(!i)) > 1e-12 then
      seterr "@QNORM(@CNORM(x)) should give x back"
    endif
    ' P(|Z| > |x|) = P(chi-square(1) > x^2)
    if @abs(upper(!i) - 2 * @cnorm(-@abs(x(!i)))) > 1e-13 then
      seterr "@CHISQ(x^2, 1) should be the two-sided normal tail"
    endif
  endif
next
' parameters from series too
series mean = 1 + @trend
series poisson = @dpoisson(2, mean)
' P(X = 2) = m^2 e^-m / 2
if @abs(poisson(2) - 2 * @exp(-2)) > 1e-15 or @abs(poisson(4) - 8 * @exp(-4)) > 1e-15 then
  seterr "@DPOISSON with a series of means is wrong"
endif

' vector and matrix arguments element by element
vector(3) v
v.fill 0, 1, 2
vector cv = @cchisq(v, 2)
' the chi-square with 2 degrees of freedom is exponential with mean 2
if cv(1) <> 0 or @abs(cv(2) - (1 - @exp(-0.5))) > 1e-15 or @abs(cv(3) - (1 - @exp(-1))) > 1e-15 then
  seterr "@CCHISQ of a vector is wrong"
endif
matrix(2, 2) probabilities
probabilities.fill 0.1, 0.5, 0.9, 0.975
matrix quantiles = @qnorm(probabilities)
if quantiles(1, 2) <> @qnorm(0.9) or quantiles(2, 1) <> 0 then
  seterr "@QNORM of a matrix is wrong"
endif

' NA in any argument gives NA
call givesna("@cnorm(na)")
call givesna("@qchisq(na, 2)")
call givesna("@cbinom(na, 5, 0.5)")
call givesna("@dpoisson(2, na)")
call givesna("@qfdist(0.5, 3, na)")

' the mistakes
call fails("scalar z = @cnorm(1, 2)", "Too many arguments")
call fails("scalar z = @ctdist(1)", "Required argument 2 missing")
call fails("scalar z = @ctukey(1, 2)", "Required argument 3 missing")
call fails("scalar z = @ctukey(1, 2, 3, 4, 5)", "Too many arguments")
call fails("series zs = @cfdist(1, 2)", "Incorrect number of arguments for @CFDIST function")
call fails("scalar z = @cnorm(""a"")", "STRING sent to function which operates on a matrix")
call fails("scalar z = @qnorm(1.5)", "Probabilities must be between 0 and 1")
call fails("series zs = @qchisq(-0.1, 3)", "Probabilities must be between 0 and 1")
call fails("scalar z = @dbinom(1, 5, 1.5)", "Probabilities must be between 0 and 1")
call fails("scalar z = @qtukey(1.5, 10, 3)", "Probabilities must be between 0 and 1")
call fails("scalar z = @cchisq(1, -2)", "Positive or non-negative argument to function expected")
call fails("series zs = @dgamma(1, 2, 0)", "Positive or non-negative argument to function expected")
call fails("scalar z = @qpoisson(0.5, -1)", "Positive or non-negative argument to function expected")
call fails("scalar z = @cunif(0.5, 1, 0)", "Upper limit parameter must exceed lower limit parameter")
' an infinite quantile is NA without an error (fn_quantile_ends.prg has them all)
call givesna("@qexp(1, 2)")
' a correlation outside -1 to 1 has no distribution: NA without an error
call givesna("@cbvnorm(0, 0, 1.5)")
call givesna("@dbvnorm(0, 0, -1)")
