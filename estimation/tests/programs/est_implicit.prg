' An equation without "=" that is no list is the implicit equation f = 0:
' least squares minimises the sum of f squared and GMM the quadratic form
' in Z'f, so f = c(1)*q + c(2)*p - 1 gives the estimates of the list
' regression of a unit series on q and p; a text that is neither fails with
' the error of its unknown name, or the list's syntax error.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference

series one = 1
subroutine same(string %case, equation a, equation b)
  for !i = 1 to 2
    call within(%case + " coef " + @str(!i), a.@coefs(!i), b.@coefs(!i), 1e-8)
    call within(%case + " stderr " + @str(!i), a.@stderrs(!i), b.@stderrs(!i), 1e-8)
  next
  call within(%case + " ssr", a.@ssr, b.@ssr, 1e-8)
endsub

c = 0.1
equation e1.ls q*c(1) + p*c(2) - 1
equation e2.ls one q p
call same("ls", e1, e2)
freeze(t1) e1.output
if @len(t1(1, 1)) <> @len("Dependent Variable: Implicit Equation Estimated by GMM") or t1(1, 1) <> "Dependent Variable: Implicit Equation Estimated by GMM" then
  call fail("t1(1,1) is " + t1(1, 1))
endif
c = 0.1
equation e3.gmm q*c(1) + p*c(2) - 1 @ y w1 w2
equation e4.gmm one q p @ y w1 w2
call same("gmm", e3, e4)
call within("gmm J", e3.@jstat, e4.@jstat, 1e-8)
freeze(t3) e3.output
if @len(t3(1, 1)) <> @len("Dependent Variable: Implicit Equation") or t3(1, 1) <> "Dependent Variable: Implicit Equation" then
  call fail("t3(1,1) is " + t3(1, 1))
endif
c = 0.1
equation e5.tsls c(1)*q+c(2)*p-1 @ y w1 w2
equation e6.tsls one q p @ y w1 w2
call same("tsls", e5, e6)

call fails("equation e7.ls q*c(1)+nosuch-1", "NOSUCH is not defined")
call fails("equation e8.ls q c(1)*", "Syntax error")
