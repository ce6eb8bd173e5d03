' Where the symbolic library gives no derivative (here of @floor), the
' derivative and gradient views say that numeric derivatives stand in, and
' the derivative view names the kind of numeric derivative for that
' coefficient.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
series x = @trend + 1
series y = 1 + 2 * x
c = 0
c(1) = 1
c(2) = 2
system s1
s1.append y = c(1) + @floor(c(2) * x)
freeze(tg) s1.grads
if tg(4, 1) <> "Computed using analytic derivatives" or tg(5, 1) <> "Use accurate numeric derivatives where necessary" then
  call fail("the gradient view does not say where numeric derivatives stand in: " + tg(5, 1))
endif
freeze(td) s1.derivs
if @len(td(5, 1)) <> @len("Use accurate numeric derivatives where necessary") or td(5, 1) <> "Use accurate numeric derivatives where necessary" then
  call fail("the derivative view does not say where numeric derivatives stand in: " + td(5, 1))
endif
if td(11, 1) <> "C(2)" or td(11, 2) <> "--- accurate numeric ---" then
  call fail("the derivative by C(2) reads " + td(11, 1) + " " + td(11, 2))
endif
' A random draw in a specification is refused.
system s2
s2.append y = c(1) + c(2) * nrnd
call fails("freeze(t2) s2.derivs", "Random number generators not allowed")
' So are the draws written with an "@".
for %draw @nrnd @rnd @rlogistic
  system s3
  s3.append y = c(1) + c(2) * {%draw}
  call fails("freeze(t3) s3.derivs", "Random number generators not allowed")
  delete s3
next
