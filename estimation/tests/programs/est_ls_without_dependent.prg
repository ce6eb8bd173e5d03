' Every form of a specification without its dependent variable ends with
' one error that says so, and leaves the equation unestimated: the comma
' alone, before a regressor list, in an equation's own procedure and as
' a command on the default equation.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 20
rndseed 1
series p = nrnd
series wp = nrnd
series cn = 1 + p + nrnd
call fails("ls , c p", "the dependent variable is missing")
call fails("equation e.ls , c p wp", "the dependent variable is missing")
equation e2
call fails("e2.ls , c", "the dependent variable is missing")
' The same list with its dependent estimates.
equation e3.ls cn c p
if e3.@ncoef <> 2 then
  call fail("cn c p estimates " + @str(e3.@ncoef) + " coefficients")
endif
