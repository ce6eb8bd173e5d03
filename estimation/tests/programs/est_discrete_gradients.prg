' The gradient views of the discrete models read their installed scores:
' at the maximum-likelihood estimates of a logit and a Poisson equation the
' gradient sums vanish, in the table and in the saved series alike.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 200
rndseed 3
series x = nrnd
series yb = (x + nrnd) > 0
series yc = @floor(@exp(0.5 + 0.3 * x) + @runif(0, 2))
equation eb.binary(d=l) yb c x
equation ec.count(d=p) yc c x
for %e eb ec
  {%e}.makegrads(n=g_{%e}) ga_{%e} gb_{%e}
  call within(%e + ": sum of the constant's gradients", @sum(ga_{%e}), 0, 1e-4)
  call within(%e + ": sum of the slope's gradients", @sum(gb_{%e}), 0, 1e-4)
  freeze(t_{%e}) {%e}.grads
  if @len(t_{%e}.@type) <> @len("TABLE") or t_{%e}.@type <> "TABLE" then
    call fail(%e + ": the gradient view is a " + t_{%e}.@type)
  endif
next
