' A probit and a Poisson regression written as likelihood objects, against
' the reference script (data/make_logl_reference.R): the probit's
' estimates are glm's binomial probit ones and maxLik NR's, its standard
' errors the numDeriv Hessian's (R) and outer product's (B); the Poisson's
' estimates and standard errors are glm's (the canonical link makes the
' information the Hessian). The Poisson gives its derivatives by @DERIV,
' which CHECKDERIVS compares with numeric ones, keeps its index in a
' @TEMP series, starts from @PARAM and runs equation by equation.
include ../../../lang/tests/programs/_fn_checks
include _logl_reference

logl pr
pr.append @logl lp
pr.append z = c(1) + c(2)*x
pr.append lp = dd*log(@cnorm(z)) + (1 - dd)*log(1 - @cnorm(z))
c = 0
pr.ml(r, c=1e-8)
for !j = 1 to 2
  call within("probit C(" + @str(!j) + ") as glm", c(!j), ref_probit_glm_b{!j}, 1e-5)
  call within("probit C(" + @str(!j) + ") as maxLik NR", c(!j), ref_probit_nr_b{!j}, 1e-5)
  call within("probit Hessian s.e. of C(" + @str(!j) + ")", pr.@stderrs(!j), ref_probit_hess_se{!j}, 1e-4)
next
call within("probit log likelihood", pr.@logl, ref_probit_ll, 1e-8)
c = 0
pr.ml(b, c=1e-6)
for !j = 1 to 2
  call within("probit BHHH C(" + @str(!j) + ")", c(!j), ref_probit_nr_b{!j}, 1e-4)
  call within("probit outer-product s.e. of C(" + @str(!j) + ")", pr.@stderrs(!j), ref_probit_opg_se{!j}, 1e-4)
next

' The confidence ellipse of the two coefficients is a graph.
freeze(el) pr.cellipse c(1), c(2)
if not @isobject("el") then
  call fail("the ellipse view made no graph")
endif

logl po
po.append @param c(1) 0.1 c(2) 0.1
po.append @temp xb
po.append @deriv c(1) g1 c(2) g2
po.append @byeqn
po.append xb = c(1) + c(2)*x
po.append lpo = cnt*xb - exp(xb) - @factlog(cnt)
po.append g1 = cnt - exp(xb)
po.append g2 = (cnt - exp(xb))*x
po.append @logl lpo
c = 5
po.ml(r, c=1e-9)
for !j = 1 to 2
  call within("Poisson C(" + @str(!j) + ") as glm", c(!j), ref_pois_b{!j}, 1e-6)
  call within("Poisson s.e. of C(" + @str(!j) + ") as glm", po.@stderrs(!j), ref_pois_se{!j}, 1e-5)
next
call within("Poisson log likelihood", po.@logl, ref_pois_ll, 1e-8)
if @isobject("xb") then
  call fail("the @TEMP series XB outlived the estimation")
endif
freeze(pout) po.output
if @len(pout(6, 1)) <> @len("Evaluation order: By equation") or pout(6, 1) <> "Evaluation order: By equation" then
  call fail("the evaluation order reads " + pout(6, 1))
endif
' The analytic derivatives agree with the numeric ones over the sample.
freeze(pcd) po.checkderivs
for !j = 1 to 2
  if @abs(@val(pcd(9 + !j, 2)) - @val(pcd(9 + !j, 5))) > 1e-6 then
    call fail("the user-supplied mean of C(" + @str(!j) + ") is " + pcd(9 + !j, 2) + ", the numeric " + pcd(9 + !j, 5))
  endif
  call within("user-supplied max of C(" + @str(!j) + ")", @val(pcd(9 + !j, 3)), @val(pcd(9 + !j, 6)), 1e-5)
  if @val(pcd(9 + !j, 8)) > 1e-6 then
    call fail("the relative difference of C(" + @str(!j) + ") is " + pcd(9 + !j, 8))
  endif
next
freeze(pg) po.grads
if @len(pg(6, 1)) <> @len("Computed using user-supplied and numeric derivatives") or pg(6, 1) <> "Computed using user-supplied and numeric derivatives" then
  call fail("the gradient summary says " + pg(6, 1))
endif

' MAKEMODEL: the assignment lines with the estimates in place of C.
po.makemodel(pm)
if not @isobject("pm") then
  call fail("MAKEMODEL made no model")
endif
freeze(pmt) pm.text
%pm1 = pmt.@line(1)
if @instr(%pm1, "C(1)") > 0 or @instr(%pm1, "XB") <> 1 then
  call fail("the model's first line reads " + %pm1)
endif
