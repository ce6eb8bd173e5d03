' Multivariate ARCH estimation of a System on 1000 observations simulated
' from a bivariate diagonal VECH with known parameters: the estimates lie
' within Monte Carlo error of them and the log likelihood is above its
' value at them; the CCC with t errors and the diagonal BEKK with robust
' standard errors and a backcast weight of 0.5 estimate and say so.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1,rank1) garch(1,indef)
vector se = s2.@stderrs
for !j = 1 to 10
  if @abs(c(!j) - true_b{!j}) > 3.5 * se(!j) then
    call fail("C(" + @str(!j) + ") = " + @str(c(!j)) + " is far from " + @str(true_b{!j}))
  endif
next
' Ten more parameters than the truth would rarely gain more than 15.
if s2.@logl < true_ll or s2.@logl > true_ll + 15 then
  call fail("the log likelihood " + @str(s2.@logl) + " against " + @str(true_ll) + " at the truth")
endif
freeze(out) s2.output
if @len(out(2, 1)) <> @len("Estimation Method: ARCH Maximum Likelihood (Marquardt)") or out(2, 1) <> "Estimation Method: ARCH Maximum Likelihood (Marquardt)" then
  call fail("the header reads " + out(2, 1))
endif
if @len(out(8, 1)) <> @len("Presample covariance: backcast (parameter =0.7)") or out(8, 1) <> "Presample covariance: backcast (parameter =0.7)" then
  call fail("the presample line reads " + out(8, 1))
endif

s2.arch(tdist) @ccc c arch(1) garch(1)
freeze(out_t) s2.output
if @len(out_t(8, 1)) <> @len("Disturbance assumption: Student's t distribution") or out_t(8, 1) <> "Disturbance assumption: Student's t distribution" then
  call fail("the t line reads " + out_t(8, 1))
endif
' Normal data: the degrees of freedom come out large.
if c(10) < 8 then
  call fail("the degrees of freedom are " + @str(c(10)))
endif

s2.arch(h, backcast=0.5) @diagbekk c(fullrank) arch(1) garch(1)
freeze(out_h) s2.output
if @len(out_h(8, 1)) <> @len("Bollerslev-Wooldridge robust standard errors & covariance") or out_h(8, 1) <> "Bollerslev-Wooldridge robust standard errors & covariance" then
  call fail("the robust line reads " + out_h(8, 1))
endif
if @len(out_h(9, 1)) <> @len("Presample covariance: backcast (parameter =0.5)") or out_h(9, 1) <> "Presample covariance: backcast (parameter =0.5)" then
  call fail("the backcast line reads " + out_h(9, 1))
endif
vector se_h = s2.@stderrs
for !j = 1 to 9
  if @isna(se_h(!j)) or se_h(!j) <= 0 then
    call fail("robust standard error " + @str(!j) + " is " + @str(se_h(!j)))
  endif
next

' Option S starts from the values in C: from the estimates, one iteration
' changes nothing that the tolerance sees.
vector before = c
s2.arch(s, h, backcast=0.5) @diagbekk c(fullrank) arch(1) garch(1)
for !j = 1 to 9
  call within("restart C(" + @str(!j) + ")", c(!j), before(!j), 1e-3)
next
