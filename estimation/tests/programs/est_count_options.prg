' Count options: V= fixes the normal QML variance (V=0 leaves it at 1),
' whose log likelihood is then the closed form in the sum of squared
' residuals; the negative binomial reaches the same fit from zero
' starting values; a non-integer count is refused naming the observation.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

equation n1.count(d=n, c=1e-12) yp c x1 x2
equation n0.count(d=n, v=0, c=1e-12) yp c x1 x2
call within("V=0 is V=1", n0.@logl, n1.@logl, 1e-10)
equation n2.count(d=n, v=2, c=1e-12) yp c x1 x2
call within("normal QML logl", n2.@logl, -40 * 0.9189385332046727 - 20 * log(2) - n2.@ssr / 4, 1e-9)
' The QML estimates do not depend on the fixed variance.
call within("normal QML coefficient", n2.@coefs(2), n1.@coefs(2), 1e-7)

equation b.count(d=b, c=1e-12) yn c x1 x2
equation b0.count(d=b, s=0, c=1e-12) yn c x1 x2
call within("zero start", b0.@coefs(4), b.@coefs(4), 1e-6)

' Variant 37 with q = 1 is the geometric count model.
equation g.count(d=b, v=1, c=1e-12) yp c x1 x2
series lam = exp(g.@coefs(1) + g.@coefs(2) * x1 + g.@coefs(3) * x2)
series gl = yp * log(lam) - (yp + 1) * log(1 + lam)
call within("geometric logl", g.@logl, @sum(gl), 1e-9)

series half = yp
half(7) = 2.5
call fails("equation h.count half c x1 x2", "Dependent variable must be an integer at observation 7")

' A fixed variance given as an expression is evaluated once for each
' estimate: under a fixed seed the k-th estimate takes the k-th draw, its
' heading shows it, and its log likelihood is the closed form in it.
rndseed 8
vector(6) draws
for !i = 1 to 6
  draws(!i) = 0.5 + @rnd * 3
next
rndseed 8
for !i = 1 to 6
  !q = draws(!i)
  equation nv.count(d=n, v=0.5+@rnd*3, c=1e-12) yp c x1 x2
  freeze(tq) nv.output
  %line = ""
  for !r = 1 to 10
    if @instr(tq(!r, 1), "QML parameter used in estimation: ") = 1 then
      %line = tq(!r, 1)
    endif
  next
  delete tq
  call within("estimate " + @str(!i) + ": the parameter shown", @val(@mid(%line, 35)), !q, 1e-11)
  call within("estimate " + @str(!i) + ": normal QML logl", nv.@logl, -40 * 0.9189385332046727 - 20 * log(!q) - nv.@ssr / (2 * !q), 1e-9)
next
