' VAR V.EC estimates a VEC in two steps: Johansen's beta and alpha of the
' given rank, then the short-run equations on the error-correction terms.
' The adjustment coefficients (the terms' coefficients) and the lagged
' differences' coefficients are statsmodels' VECM with the constant outside
' the relations (rows alpha_rN and gamma_rN of
' ../data/johansen_macrodata.csv, make_johansen_statsmodels.py).
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

' Rank 1: C(e, 1) is alpha(e); C(e, 1 + j) the lagged difference j.
vector(3) alpha1
alpha1.fill -0.0005697308213675781, 0.00012815451432305906, -0.007139758503075676
matrix(3, 3) gamma1
gamma1.fill -0.31451636019000745, -0.13934754686207942, -1.9258635500244112, 0.7412426710159915, 0.32888458813483473, 4.522795939735622, 0.06090220662955051, 0.041854386442498566, 0.33812356808648536
var v1.ec(c, 1) 1 1 lgdp lcons linv
call within("v1.@ncoef", v1.@ncoef, 15, 0)
for !e = 1 to 3
  call within("alpha(" + @str(!e) + ")", v1.c(!e, 1), alpha1(!e), 1e-7)
  for !j = 1 to 3
    call within("gamma(" + @str(!e) + "," + @str(!j) + ")", v1.c(!e, 1 + !j), gamma1(!e, !j), 1e-7)
  next
next

' Rank 2: two error-correction terms come first.
matrix(3, 2) alpha2
alpha2.fill -0.10275075830253794, -0.04069196057645052, -0.31029642435685445, 0.09863490617591113, 0.032253901372792396, 0.4021528651423023
matrix(3, 3) gamma2
gamma2.fill -0.28766461559569706, -0.12862059165578324, -1.8461982191480917, 0.6798639575505073, 0.3043645161650781, 4.340693972401047, 0.05964662967186898, 0.041352798259439216, 0.3343984487214088
var v2
v2.ec(2) 1 1 lgdp lcons linv
for !e = 1 to 3
  for !r = 1 to 2
    call within("alpha(" + @str(!e) + "," + @str(!r) + ")", v2.c(!e, !r), alpha2(!e, !r), 1e-7)
  next
  for !j = 1 to 3
    call within("gamma2(" + @str(!e) + "," + @str(!j) + ")", v2.c(!e, 2 + !j), gamma2(!e, !j), 1e-7)
  next
next

' A rank not below the number of variables is refused and the VEC keeps
' its estimates.
call fails("v2.ec(3) 1 1 lgdp lcons linv", "Invalid specification of number of cointegrating equations")
call within("alpha(1,1) after the failure", v2.c(1, 1), alpha2(1, 1), 1e-7)

' VAREST with METHOD=EC estimates the same VEC in an untitled VAR.
varest(method=ec, 2) 1 1 lgdp lcons linv

' Beta (identity on top, the relations' constant below), alpha through A
' and B, and their standard errors: statsmodels' with the divisor T, here
' with T - m (m = 4 short-run regressors + r), so scaled by sqrt(T/(T-m)).
matrix(3, 2) beta2
beta2.fill 1, 0, -0.7482100689845014, 0, 1, -0.8164928279025294
matrix(3, 2) sebeta2
sebeta2.fill 0, 0, 0.026151489666952053, 0, 0, 0.029124680825184383
matrix(3, 2) sealpha2
sealpha2.fill 0.038519123025900784, 0.033356873929249485, 0.19797677105793363, 0.033732793680104234, 0.029211998033081048, 0.1733764698396669
!scale = @sqrt(201 / 195)
matrix b2 = v2.@cointvec
matrix sb2 = v2.@cointse
matrix se2 = v2.@coefse
call within("@cointvec rows", @rows(b2), 4, 0)
for !r = 1 to 2
  for !i = 1 to 3
    %at = @str(!i) + "," + @str(!r)
    call within("@cointvec(" + %at + ")", b2(!i, !r), beta2(!i, !r), 1e-7)
    call within("b(" + %at + ")", v2.b(!r, !i), beta2(!i, !r), 1e-7)
    call within("@cointse(" + %at + ")", sb2(!i, !r), sebeta2(!i, !r) * !scale, 1e-7)
    call within("a(" + %at + ")", v2.a(!i, !r), alpha2(!i, !r), 1e-7)
    ' The error-correction term's coefficient in the short-run equation.
    call within("@coefse of alpha(" + %at + ")", se2(!r, !i), sealpha2(!i, !r) * !scale, 1e-7)
  next
  call within("no standard error for the constant", sb2(4, !r), 0, 0)
next

' Rank 1: the free elements of beta with their standard errors.
matrix sb1 = v1.@cointse
call within("rank 1 @cointse(2,1)", sb1(2, 1), 4.516107393741724 * @sqrt(201 / 196), 1e-7)
call within("rank 1 @cointse(3,1)", sb1(3, 1), 3.757843567119303 * @sqrt(201 / 196), 1e-7)
call within("rank 1 b(1,2)", v1.b(1, 2), -20.096906388594423, 1e-7)

' A VAR has no cointegrating relations.
var v3.ls 1 1 lgdp lcons linv
call fails("matrix m3 = v3.@cointvec", "estimates are not valid")
call fails("scalar s3 = v3.a(1, 1)", "estimates are not valid")
call fails("scalar s3 = v2.b(3, 1)", "out of range")

' A saved VEC reloads estimated, its relations with it.
wfsave vecsaved
wfclose
wfopen vecsaved
call within("reloaded a(3,2)", v2.a(3, 2), alpha2(3, 2), 1e-7)
call within("reloaded b(2,3)", v2.b(2, 3), beta2(3, 2), 1e-7)
call within("reloaded c(1,3)", v2.c(1, 3), gamma2(1, 1), 1e-7)
