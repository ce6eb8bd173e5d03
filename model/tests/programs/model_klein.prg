' Klein's model I with its two-stage least squares coefficients, solved
' statically over 1921-1941: each year's solution is the reduced form
' A^-1 b of the six equations (three behavioural, three identities) at
' that year's predetermined values, computed here by matrix algebra as a
' second method (within the solve's seven digits).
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
klein.append x = cn + i + g
klein.append p = x - t - wp
klein.append k = k(-1) + i
klein.solveopt(d=s, m=1000, c=1e-12)
smpl 1921 1941
klein.solve
smpl @all
' The structural matrix of (cn, i, wp, x, p, k), one row an equation.
matrix(6, 6) a
a(1, 1) = 1
a(1, 5) = -kc(2)
a(1, 3) = -kc(4)
a(2, 2) = 1
a(2, 5) = -kc(6)
a(3, 3) = 1
a(3, 4) = -kc(10)
a(4, 4) = 1
a(4, 1) = -1
a(4, 2) = -1
a(5, 5) = 1
a(5, 4) = -1
a(5, 3) = 1
a(6, 6) = 1
a(6, 2) = -1
matrix ainv = @inverse(a)
vector(6) b
for !y = 1921 to 1941
  %y = @str(!y)
  %l = @str(!y - 1)
  b(1) = kc(1) + kc(3) * @elem(p, %l) + kc(4) * @elem(wg, %y)
  b(2) = kc(5) + kc(7) * @elem(p, %l) + kc(8) * @elem(k, %l)
  b(3) = kc(9) + kc(11) * @elem(x, %l) + kc(12) * @elem(time, %y)
  b(4) = @elem(g, %y)
  b(5) = -@elem(t, %y)
  b(6) = @elem(k, %l)
  vector yr = ainv * b
  call near("cn_0 in " + %y, @elem(cn_0, %y), yr(1), 2e-4)
  call near("i_0 in " + %y, @elem(i_0, %y), yr(2), 2e-4)
  call near("wp_0 in " + %y, @elem(wp_0, %y), yr(3), 2e-4)
  call near("x_0 in " + %y, @elem(x_0, %y), yr(4), 2e-4)
  call near("p_0 in " + %y, @elem(p_0, %y), yr(5), 2e-4)
  call near("k_0 in " + %y, @elem(k_0, %y), yr(6), 2e-3)
next

' Solved dynamically, each year's lags are the solution of the year
' before (the actuals of 1920 to start).
klein.solveopt(d=d)
smpl 1921 1941
klein.solve
smpl @all
!pl = @elem(p, "1920")
!xl = @elem(x, "1920")
!kl = @elem(k, "1920")
for !y = 1921 to 1941
  %y = @str(!y)
  b(1) = kc(1) + kc(3) * !pl + kc(4) * @elem(wg, %y)
  b(2) = kc(5) + kc(7) * !pl + kc(8) * !kl
  b(3) = kc(9) + kc(11) * !xl + kc(12) * @elem(time, %y)
  b(4) = @elem(g, %y)
  b(5) = -@elem(t, %y)
  b(6) = !kl
  vector yr = ainv * b
  call near("dynamic x_0 in " + %y, @elem(x_0, %y), yr(4), 1e-3)
  call near("dynamic k_0 in " + %y, @elem(k_0, %y), yr(6), 1e-2)
  !pl = yr(5)
  !xl = yr(4)
  !kl = yr(6)
next
