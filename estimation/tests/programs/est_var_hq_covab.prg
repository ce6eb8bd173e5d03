' Two VAR members: @EQHQ, each equation's Hannan-Quinn criterion
' -2 logL / T + 2 k log(log T) / T from the equation log likelihoods of
' statsmodels' OLS (make_var_statsmodels.py), k = 7 coefficients per
' equation; and @SVARCOVAB, the covariance of (vec A, vec B) of a
' structural VAR, here the recursive model, whose free elements have the
' closed-form variances of the Cholesky factor: var B(i,i) = B(i,i)^2 / (2T)
' and var A(2,1) = s(2|1) / (T s11), while fixed elements have none.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons dlinv @ c
!t = ref2_t
for !e = 1 to 3
  call within("@eqhq(" + @str(!e) + ")", v1.@eqhq(!e), -2 * ref2_logl_{!e} / !t + 2 * 7 * log(log(!t)) / !t, 1e-10)
next
call fails("scalar h = v1.@eqhq(4)", "Invalid (or no) equation number specified in @EQHQ")
call fails("matrix z = v1.@svarcovab", "Structural VAR estimates are not valid")

var v2.ls 1 2 dlgdp dlcons dlinv
sym sig = v2.@residcov
matrix(3, 3) pa
pa.fill 1, na, na, 0, 1, na, 0, 0, 1
matrix(3, 3) pb
pb.fill na, 0, 0, 0, na, 0, 0, 0, na
v2.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5)
matrix b = v2.@svarbmat
matrix cab = v2.@svarcovab
!t = v2.@regobs
call within("rows of @svarcovab", @rows(cab), 18, 0)
call within("columns of @svarcovab", @columns(cab), 18, 0)
' vec A holds A(2,1) at 2; vec B follows, B(1,1) at 10, B(2,2) at 14, B(3,3) at 18.
call within("var A(2,1)", cab(2, 2), (sig(2, 2) - sig(2, 1) ^ 2 / sig(1, 1)) / (!t * sig(1, 1)), 1e-5)
call within("var B(1,1)", cab(10, 10), b(1, 1) ^ 2 / (2 * !t), 1e-5)
call within("var B(2,2)", cab(14, 14), b(2, 2) ^ 2 / (2 * !t), 1e-5)
call within("var B(3,3)", cab(18, 18), b(3, 3) ^ 2 / (2 * !t), 1e-5)
call within("var A(1,1), fixed", cab(1, 1), 0, 0)
call within("cov A(2,1), B(2,1) fixed", cab(2, 11), 0, 0)
' The free elements' block is the parameters' covariance @SVARRCOV.
matrix rc = v2.@svarrcov
call within("cov A(3,1), A(3,2)", cab(3, 6), rc(2, 3), 1e-12)
