' The elementary functions of mathematics, their plain spellings (ABS, COS,
' EXP, LOG, SIN, SQR) and synonyms, as scalars and in series; NA arguments;
' series, vector and matrix arguments element by element. Values are exact
' or from Python's math library.
include _fn_checks
wfcreate u 4

' absolute value, rounding
call near("@abs(-2.5)", 2.5, 0)
call near("abs(-3)", 3, 0)
call near("@ceil(-2.5)", -2, 0)
call near("@ceiling(2.1)", 3, 0)
call near("@floor(-2.5)", -3, 0)
call near("@floor(7)", 7, 0)
call near("@round(2.5)", 3, 0)
call near("@round(-2.5)", -3, 0)
call near("@round(2.4999)", 2, 0)

' trigonometric functions and their inverses
call near("@cos(1)", 0.5403023058681398, 1e-15)
call near("cos(0)", 1, 0)
call near("@sin(1)", 0.8414709848078965, 1e-15)
call near("sin(-2)", -0.9092974268256817, 1e-15)
call near("@tan(1)", 1.5574077246549023, 1e-15)
call near("@acos(0.5)", 1.0471975511965979, 1e-15)
call near("@asin(-0.5)", -0.5235987755982989, 1e-15)
call near("@atan(1)", 0.7853981633974483, 1e-15)
call near("@atan(-1e10)", -1.5707963266948965, 1e-15)

' exponentials, logarithms, roots and powers
call near("@exp(1)", 2.718281828459045, 1e-15)
call near("exp(-2.5)", 0.0820849986238988, 1e-15)
call near("@log(10)", 2.302585092994046, 1e-15)
call near("log(0.5)", -0.6931471805599453, 1e-15)
call near("@log10(1000)", 3, 1e-15)
call near("@log10(2)", 0.3010299956639812, 1e-15)
call near("@logx(8, 2)", 3, 1e-15)
call near("@logx(2, 10)", 0.30102999566398114, 1e-15)
call near("@sqrt(16)", 4, 0)
call near("@sqr(2)", 1.4142135623730951, 1e-15)
call near("sqr(3)", 1.7320508075688772, 1e-15)
call nearscalar("@epow(2, 10)", 1024, 0)
call nearscalar("@epow(4, -0.5)", 0.5, 0)
call nearseries("@inv(8)", 0.125, 0)

' remainders keep the sign of the dividend; @modulus is @mod
call near("@mod(-7, 3)", -1, 0)
call near("@mod(7, -3)", 1, 0)
call near("@mod(7.5, 2)", 1.5, 0)
call near("@modulus(-7, 3)", -1, 0)
call near("@modulus(7, 3)", 1, 0)

' logistic transform
call near("@logit(0)", 0.5, 0)

' NA in, NA out, without an error
call givesna("@abs(na)")
call givesna("@exp(na)")
call givesna("@log(na)")
call givesna("@floor(na)")
call givesna("@round(na)")
call givesna("@cos(na)")
call givesna("@mod(na, 2)")
call givesna("@logx(na, na)")

' comparisons that treat NA as a value, and the choice by a condition
call nearscalar("@isna(na)", 1, 0)
call nearscalar("@eqna(na, na)", 1, 0)
call nearscalar("@eqna(1, na)", 0, 0)
call nearscalar("@neqna(1, na)", 1, 0)
call nearscalar("@neqna(2, 2)", 0, 0)
call near("@iif(2 > 1, 10, 20)", 10, 0)
call nearscalar("@recode(na, 10, 20)", 20, 0)

' a series argument: each observation, NA passing through
series x = 4
x(2) = na
x(3) = 0.25
x(4) = 0
series r = @sqrt(x)
if r(1) <> 2 or not @isna(r(2)) or r(3) <> 0.5 or r(4) <> 0 then
  seterr "@SQRT of a series is wrong"
endif
series lagged = @abs(x(-1) - 5)
if not @isna(lagged(1)) or lagged(2) <> 1 or not @isna(lagged(3)) then
  seterr "@ABS of a lagged series is wrong"
endif
' NA-aware helpers of series expressions
series filled = @nan(x, -1)
series missing = @isna(x)
series chosen = @iif(x > 1, 10, 20)
if filled(2) <> -1 or filled(1) <> 4 or missing(2) <> 1 or missing(1) <> 0 then
  seterr "@NAN or @ISNA of a series is wrong"
endif
if chosen(1) <> 10 or chosen(3) <> 20 or not @isna(chosen(2)) then
  seterr "@IIF of a series is wrong"
endif

' vector and matrix arguments element by element; a scalar second argument
' is used for every element
matrix(2, 2) m
m.fill 1, 2, 3, 4
matrix lm = @log(m)
if @rows(lm) <> 2 or @columns(lm) <> 2 or lm(1, 1) <> 0 or @abs(lm(2, 1) - 0.6931471805599453) > 1e-15 then
  seterr "@LOG of a matrix is wrong"
endif
' B(a, 2) = 1 / (a (a + 1))
matrix bm = @beta(m, 2)
if @abs(bm(1, 1) - 0.5) > 1e-14 or @abs(bm(2, 2) - 0.05) > 1e-14 then
  seterr "@BETA of a matrix and a scalar is wrong"
endif
vector(3) v
v.fill 0, 1, 2
vector ev = @exp(v)
if @rows(ev) <> 3 or ev(1) <> 1 or @abs(ev(3) - 7.38905609893065) > 1e-14 then
  seterr "@EXP of a vector is wrong"
endif
matrix negated = -m
if negated(2, 1) <> -2 then
  seterr "unary minus of a matrix is wrong"
endif
