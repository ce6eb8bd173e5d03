' FLEXM starts the variance matrices of a multivariate ARCH System from
' bivariate fits of each pair of equations. Two equations make no pair
' fit, so the estimates are those without FLEXM; three equations climb
' from the pairwise starts by another path to the top the plain start
' reaches, and option S with FLEXM starts from the values in C, fitting no
' pairs.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
rndseed 7
' in two pieces of fewer than 300 observations, drawn in order on any
' machine: a longer assignment is split over the processors, each part
' drawing from its own generator
smpl 1 200
series y3 = 0.5 * y1 - 0.3 * y2 + 0.8 * nrnd
smpl 201 400
series y3 = 0.5 * y1 - 0.3 * y2 + 0.8 * nrnd
smpl 1 400

system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1,indef) garch(1,indef)
vector plain2 = s2.@coefs
s2.arch(flexm) @diagvech c(indef) arch(1,indef) garch(1,indef)
vector flex2 = s2.@coefs
for !j = 1 to 11
  call within("two equations C(" + @str(!j) + ")", flex2(!j), plain2(!j), 1e-10)
next

system s3
s3.append y1 = c(1)
s3.append y2 = c(2)
s3.append y3 = c(3)
s3.arch @diagvech c(indef) arch(1,indef) garch(1,indef)
scalar plain3 = s3.@logl
freeze(plainout3) s3.output
s3.arch(flexm, m=100) @diagvech c(indef) arch(1,indef) garch(1,indef)
scalar flex3 = s3.@logl
freeze(flexout3) s3.output
if @abs(flex3 - plain3) > 1e-6 then
  call fail("three equations: " + @str(flex3, "g17") + " with FLEXM against " + @str(plain3, "g17"))
endif
' both converge, the pairwise starts in fewer steps
%plain = plainout3(9, 1)
%flex = flexout3(9, 1)
if @left(%plain, 20) <> "Convergence achieved" or @left(%flex, 20) <> "Convergence achieved" or %plain = %flex then
  call fail("the fits end with [" + %plain + "] and with FLEXM [" + %flex + "]")
endif
vector before = s3.@coefs
s3.arch(flexm, s, m=100) @diagvech c(indef) arch(1,indef) garch(1,indef)
for !j = 1 to 21
  call within("restart C(" + @str(!j) + ")", c(!j), before(!j), 1e-2)
next
freeze(out3) s3.output
if @len(out3(2, 1)) <> @len("Estimation Method: ARCH Maximum Likelihood (Marquardt)") or out3(2, 1) <> "Estimation Method: ARCH Maximum Likelihood (Marquardt)" then
  call fail("the header reads " + out3(2, 1))
endif
