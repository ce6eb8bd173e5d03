' The number options of stepwise least squares given as expressions are
' evaluated once for each estimate: the tolerances, the maximum steps and
' the number of search regressors. A random draw stands for any expression
' whose value changes from one evaluation to the next: under a fixed seed
' each estimate takes exactly one draw, so the draw after it is the
' sequence's second, and the estimate is the one of the drawn value given
' as a plain number.
include ../../../lang/tests/programs/_fn_checks
include _stepwise_reference

' Each statement takes one draw.
rndseed 17
vector(2) draws
draws(1) = @rnd
draws(2) = @rnd
table(6, 1) statements
statements(1, 1) = "equation e.stepls(ftol=@rnd*0.2) y c @ x1 x2 x3 x4 x5 x6"
statements(2, 1) = "equation e.stepls(btol=@rnd*0.2+0.3) y c @ x1 x2 x3 x4 x5 x6"
statements(3, 1) = "equation e.stepls(fmaxstep=@floor(@rnd*3)+1) y c @ x1 x2 x3 x4 x5 x6"
statements(4, 1) = "equation e.stepls(bmaxstep=@floor(@rnd*3)+1) y c @ x1 x2 x3 x4 x5 x6"
statements(5, 1) = "equation e.stepls(tmaxstep=@floor(@rnd*3)+1) y c @ x1 x2 x3 x4 x5 x6"
statements(6, 1) = "equation e.stepls(method=comb, nvars=@floor(@rnd*3)+1) y c @ x1 x2 x3 x4"
for !c = 1 to 6
  %statement = statements(!c, 1)
  rndseed 17
  {%statement}
  call within("the draw after " + %statement, @rnd, draws(2), 0)
next

' The combinatorial search keeps the number of regressors drawn: the first
' draw of the seed, as a plain number, gives the same estimate.
!k = @floor(draws(1) * 3) + 1
equation plain.stepls(method=comb, nvars=!k) y c @ x1 x2 x3 x4
rndseed 17
equation drawn.stepls(method=comb, nvars=@floor(@rnd*3)+1) y c @ x1 x2 x3 x4
call within("regressors of the drawn count", drawn.@ncoef, 1 + !k, 0)
call within("the drawn count's fit", drawn.@ssr, plain.@ssr, 1e-12)
