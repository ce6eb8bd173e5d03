' The mistakes most likely with the functions of mathematics: wrong argument
' counts and types, arguments outside the domain, a function that only one
' kind of expression has. Each fails with its own message and the program
' goes on.
include _fn_checks
wfcreate u 3
matrix(2, 2) m = 1
vector(3) v = 1

' argument counts, as scalars and in series
call fails("scalar z = @log(1, 2)", "Too many arguments")
call fails("series zs = @log(1, 2)", "Incorrect number of arguments for LOG function")
call fails("scalar z = @beta(1)", "Required argument 2 missing")
call fails("series zs = @beta(1)", "Incorrect number of arguments for @BETA function")
call fails("scalar z = @betaincder(0.5, 1, 2)", "Required argument 4 missing")

' argument types
call fails("scalar z = @log(""abc"")", "STRING sent to function which operates on a matrix")
call fails("series zs = @log(""abc"")", "String argument passed to numeric LOG function")
call fails("matrix zm = @beta(m, v)", "VECTOR V sent to function which operates on a matrix M")

' arguments outside the domain
call fails("scalar z = @log(0)", "Log of non positive number")
call fails("series zs = @log(-1)", "Log of non positive number")
call fails("series zs = @log10(-1)", "Log of non positive number")
call fails("scalar z = @sqrt(-1)", "Log or square root of negative number")
call fails("scalar z = @sqrt(na)", "Log or square root of negative number")
call fails("series zs = @sqrt(-1)", "Square root of negative number")
call fails("scalar z = @acos(1.5)", "Function argument out of range")
call fails("series zs = @asin(2)", "ARCSIN  function given an out of range argument")
call fails("scalar z = @logx(8, 1)", "Invalid argument for base of logarithm")
call fails("scalar z = @epow(-8, 0.5)", "Attempt to raise a negative number to a non integer power")
call fails("series zs = @mod(5, 0)", "Division by zero")
call fails("scalar z = @fact(2.5)", "Integer argument expected")
call fails("scalar z = @gamma(-1)", "Positive or non-negative argument to function expected")
call fails("series zs = @gammalog(0)", "Positive or non-negative argument to function expected")
call fails("scalar z = @betainc(1.5, 2, 3)", "Probabilities must be between 0 and 1")
call fails("scalar z = @betader(2, 3, 6)", "Invalid parameter of derivative type")
call fails("scalar z = @gammaincder(1, 2, 7)", "Invalid parameter of derivative type")
call fails("series zs = @gammaincder(1, 2, 0)", "Invalid parameter of derivative type")

' functions that only scalar or only series expressions have
call fails("series zs = @binom(10, 3)", "@BINOM is not a Genr or series expression function")
call fails("series zs = @epow(2, 3)", "@EPOW is not a Genr or series expression function")
call fails("scalar z = @inv(4)", "@INV is an illegal or reserved name")
call fails("series zs = @nosuchfunction(1)", "@NOSUCHFUNCTION is not a Genr or series expression function")

' a failing function leaves the target as it was
scalar kept = 7
call fails("kept = @log(-1)", "Log of non positive number")
if kept <> 7 then
  seterr "a failing @LOG changed the scalar it was assigned to"
endif
