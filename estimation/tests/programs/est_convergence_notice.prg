' warns: Convergence not achieved after 2 iterations
' An estimation that stops at its iteration limit says so in its output and,
' in a run without windows, also on standard error with the program and
' line (the runner checks that notice); the program goes on, the estimates
' it reached stay, and the exit status is 0. A single equation and a System.
include ../../../lang/tests/programs/_fn_checks
include _nls_misra1a
c(1) = 500
c(2) = 0.0001
equation eq1.nls(m=2) y = c(1) * (1 - exp(-c(2) * x))
freeze(t1) eq1.output
scalar row = 0
call findline(t1, "Convergence not achieved after 2 iterations", row)
if row = 0 then
  call fail("the equation's output does not say it did not converge")
endif
if @isna(eq1.@coefs(1)) then
  call fail("the equation kept no estimates")
endif
' A converged estimate writes nothing.
equation eq2.nls y = c(1) * (1 - exp(-c(2) * x))

include _klein_reference
include _klein_system
klein.fiml(m=2)
freeze(t2) klein.output
scalar row = 0
call findline(t2, "Convergence not achieved after 2 iterations", row)
if row = 0 then
  call fail("the System's output does not say it did not converge")
endif
