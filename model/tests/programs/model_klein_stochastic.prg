' Klein's model I is linear: the mean of its static stochastic solution is
' the deterministic solution, within the Monte Carlo error of R
' repetitions (4 standard errors of the mean, the standard deviations
' being the solve's own). Solved dynamically the spread of the capital
' stock, which sums the investment innovations, grows along the sample.
include _model_checks
include ../../../estimation/tests/programs/_klein_reference
coef(12) kc
for !j = 1 to 12
  kc(!j) = ref_tsls_b{!j}
next
model klein
klein.append cn = kc(1) + kc(2)*p + kc(3)*p(-1) + kc(4)*(wp+wg)
klein.append i = kc(5) + kc(6)*p + kc(7)*p(-1) + kc(8)*k(-1)
klein.append wp = kc(9) + kc(10)*x + kc(11)*x(-1) + kc(12)*time
klein.append @identity x = cn + i + g
klein.append @identity p = x - t - wp
klein.append @identity k = k(-1) + i
klein.solveopt(d=s, m=1000, c=1e-12)
smpl 1921 1941
klein.solve
klein.solveopt(s=s)
klein.stochastic(r=4000)
klein.solve
smpl @all
!r = 4000
for %v cn i wp x p k
  for !y = 1921 to 1941 step 5
    %y = @str(!y)
    !se = @elem({%v}_0s, %y) / @sqrt(!r)
    call near(%v + "_0m in " + %y, @elem({%v}_0m, %y), @elem({%v}_0, %y), 4 * !se + 1e-4)
  next
next
' The identities pass the innovations on: x's spread is at least that of
' consumption's own innovation.
if @elem(x_0s, "1930") <= 0 then
  seterr "x has no spread"
endif
klein.solveopt(d=d)
smpl 1921 1941
klein.solve
smpl @all
if @elem(k_0s, "1941") <= @elem(k_0s, "1922") then
  seterr "the capital stock's spread does not grow in a dynamic solve"
endif
