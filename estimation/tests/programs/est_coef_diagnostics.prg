' Variance inflation factors, scaled coefficients and the decomposition of
' the coefficient covariance against make_coefficient_diagnostics.py
' (auxiliary regressions, sample moments and Jacobi rotations there), and
' the equations these views refuse.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _diag_checks
include _ls_small
include _coef_diag_reference

equation eq1.ls y c x1 x2
' Rows: title, three header lines, rule, two heading rows, rule, coefficients.
freeze(tv) eq1.varinf
call cellis(tv, 6, 4, "Centered")
for !j = 1 to 3
  call cellnear(tv, 8 + !j, 2, ref_var_{!j}, 5e-6)
  call cellnear(tv, 8 + !j, 3, ref_uvif_{!j}, 5e-5)
next
call cellis(tv, 9, 4, "NA")
call cellnear(tv, 10, 4, ref_cvif_2, 5e-6)
call cellnear(tv, 11, 4, ref_cvif_3, 5e-6)

' Without a constant there are no centred factors.
equation eqn.ls y x1 x2
freeze(tw) eqn.varinf
call cellis(tw, 6, 3, "Uncentered")
call cellis(tw, 7, 3, "VIF")
call cellnear(tw, 9, 3, ref_nc_uvif_1, 5e-5)
call cellnear(tw, 10, 3, ref_nc_uvif_2, 5e-5)

freeze(ts) eq1.coefscale
call cellis(ts, 7, 4, "at Means")
' The constant's standardized coefficient is 0 and shows as NA.
call cellis(ts, 9, 3, "NA")
for !j = 2 to 3
  call cellnear(ts, 8 + !j, 3, ref_std_{!j}, 5e-6)
  call cellnear(ts, 8 + !j, 4, ref_elas_{!j}, 5e-6)
next
call cellnear(ts, 9, 4, ref_elas_1, 5e-6)

' Rows: title, header lines, blank, rule, eigenvalues, condition, rule,
' blank, heading, rule, merged heading, numbers, rule, proportions.
freeze(td) eq1.cvardecomp
call cellis(td, 7, 1, "Eigenvalues")
for !i = 1 to 3
  call cellnear(td, 7, 1 + !i, ref_eig_{!i}, 5e-6)
  call cellnear(td, 8, 1 + !i, ref_cond_{!i}, 5e-3)
next
call cellis(td, 11, 1, "Variance Decomposition Proportions")
call cellis(td, 14, 4, "3")
for !j = 1 to 3
  !sum = 0
  for !i = 1 to 3
    call cellnear(td, 15 + !j, 1 + !i, ref_prop_{!j}_{!i}, 5e-6)
    !sum = !sum + @val(td(15 + !j, 1 + !i))
    call within("eigenvector element size", @abs(@val(td(25 + !j, 1 + !i))), ref_vecabs_{!j}_{!i}, 1e-4)
  next
  call within("row of proportions", !sum, 1, 5e-6)
next
call cellis(td, 21, 1, "Eigenvectors")

' One coefficient: its variance, s^2 / n, is the one eigenvalue.
equation e1c.ls y c
freeze(t1c) e1c.cvardecomp
call cellnear(t1c, 7, 2, @var(y) * 25 / 24 / 25, 5e-6)
call cellnear(t1c, 8, 2, 1, 1e-12)

' The views that need a list specification of least squares.
equation ee.ls y = c(1) + c(2) * x1
call fails("freeze(t1) ee.coefscale", "Equations must be specified by list for this procedure")
equation ea.ls y c x1 ar(1)
call fails("freeze(t2) ea.coefscale", "ARMA terms not allowed in this procedure")
equation et.tsls y c x1 @ c x2
call fails("freeze(t3) et.coefscale", "Not available with this estimation method")
' Intervals and factors serve an expression and instrumental estimates too.
freeze(t4) ee.varinf
freeze(t5) et.cinterval .9
