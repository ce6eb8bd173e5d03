' warns: Convergence not achieved after 2 iterations
' (the notice on standard error: the iteration limit M=2 is the point of one estimation)
' An equation nonlinear in its coefficients estimates by Gauss-Newton
' steps from the coefficients' present values: NLS is stored as LS, the
' certified values of Misra1a come out from both certified starts, the
' iteration limit M= keeps the estimates it reached and says so, S= scales
' the start, and SHOWOPTS lists the settings and the start values.
include ../../../lang/tests/programs/_fn_checks
include _nls_misra1a

c(1) = 500
c(2) = 0.0001
equation eq1.nls(c=1e-12, showopts) y = c(1) * (1 - exp(-c(2) * x))
call within("b1 from start 1", eq1.@coefs(1), cert_b1, 1e-7)
call within("b2 from start 1", eq1.@coefs(2), cert_b2, 1e-7)
call within("se1", eq1.@stderrs(1), cert_se1, 1e-7)
call within("se2", eq1.@stderrs(2), cert_se2, 1e-7)
call within("ssr", eq1.@ssr, cert_ssr, 1e-9)
if @len(eq1.@command) <> @len("LS(C=1E-12,SHOWOPTS) Y = C(1) * (1 - EXP(-C(2) * X))") or eq1.@command <> "LS(C=1E-12,SHOWOPTS) Y = C(1) * (1 - EXP(-C(2) * X))" then
  call fail("eq1.@command gives " + eq1.@command)
endif
' The estimates are left in the coefficient vector.
call within("c(1) after eq1", c(1), cert_b1, 1e-7)
freeze(t1) eq1.output
scalar row = 0
call findline(t1, "Estimation settings: tol=1e-12, derivs=analytic", row)
if row = 0 then
  call fail("no settings line")
endif
call findline(t1, "Initial Values: C(1)=500, C(2)=0.0001", row)
if row = 0 then
  call fail("no start values line")
endif
call findline(t1, "Convergence achieved after ", row)
if row = 0 then
  call fail("no convergence line")
endif
if @len(t1(1, 1)) <> @len("Dependent Variable: Y") or t1(1, 1) <> "Dependent Variable: Y" then
  call fail("t1(1,1) is " + t1(1, 1))
endif

c(1) = 250
c(2) = 0.0005
equation eq2.ls(c=1e-12) y = c(1) * (1 - exp(-c(2) * x))
call within("b1 from start 2", eq2.@coefs(1), cert_b1, 1e-7)
call within("b2 from start 2", eq2.@coefs(2), cert_b2, 1e-7)

' Two iterations do not reach the minimum: the estimates are kept.
c(1) = 500
c(2) = 0.0001
equation eq3.ls(m=2) y = c(1) * (1 - exp(-c(2) * x))
freeze(t3) eq3.output
call findline(t3, "Convergence not achieved after 2 iterations", row)
if row = 0 then
  call fail("no limit line")
endif
if eq3.@ssr <= eq1.@ssr or @isna(eq3.@ssr) then
  call fail("eq3 should stop above the minimum")
endif

' S=0.5 halves the start values before the iterations.
c(1) = 500
c(2) = 0.0001
equation eq4.ls(s=0.5, showopts) y = c(1) * (1 - exp(-c(2) * x))
freeze(t4) eq4.output
call findline(t4, "Initial Values: C(1)=250, C(2)=5e-05", row)
if row = 0 then
  call fail("S=0.5 should halve the start")
endif
call within("b1 from the scaled start", eq4.@coefs(1), cert_b1, 1e-5)
