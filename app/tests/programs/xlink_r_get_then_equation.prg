' After an XGET into the active page, whether it worked or failed, an
' equation estimates at once: the transfer made the workfile its own page,
' and the next equation's default-equation and placeholder calls recursed
' without end (100% CPU, a stack overflow in the sanitized build).
include ../../../lang/tests/programs/_fn_checks
wfcreate u 10
rndseed 1
series y = nrnd
series x = nrnd
xopen(type=r)
xrun "v <- c(1, 2, 3)"
xget v
equation eq1.ls y c x
if eq1.@ncoef <> 2 then
  call fail("the equation after a working XGET has " + @str(eq1.@ncoef) + " coefficients")
endif
call fails("xget nosuchthing", "not found")
equation eq2.ls y c x
if eq2.@ncoef <> 2 then
  call fail("the equation after a failed XGET has " + @str(eq2.@ncoef) + " coefficients")
endif
xclose
