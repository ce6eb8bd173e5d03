' DECOMP: the variance decompositions of the VAR(2) and their forecast
' standard errors against statsmodels' fevd() and mse()
' (make_var_impulse_statsmodels.py); each row sums to 100; the table with
' Monte Carlo errors; the errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_impulse_reference

var v1.ls 1 2 dlgdp dlcons dlinv
freeze(td) v1.decomp(10, save=dd)
for !c = 1 to 9
  for !h = 1 to 10
    call within("decomposition(" + @str(!h) + ", " + @str(!c) + ")", dd(!h, !c), ref_decomp(!h, !c), 1e-8)
  next
next
for !r = 0 to 2
  call within("row sum", dd(7, 3 * !r + 1) + dd(7, 3 * !r + 2) + dd(7, 3 * !r + 3), 100, 1e-12)
next
if @len(dd.@description) <> @len("Created by v1.decomp") or dd.@description <> "Created by v1.decomp" then
  call fail("the decomposition is described [" + dd.@description + "]")
endif
' Blocks of 14 rows: the title, the header, a rule, ten periods and a rule.
call celltext(td, 1, 1, "Variance Decomposition of DLGDP:")
call celltext(td, 2, 2, "S.E.")
call celltext(td, 2, 5, "DLINV")
call cellnear(td, 4, 2, ref_fse(1, 1), 1e-6)
call cellnear(td, 13, 2, ref_fse(10, 1), 1e-6)
call celltext(td, 29, 1, "Variance Decomposition of DLINV:")
call cellnear(td, 41, 2, ref_fse(10, 3), 1e-6)
call cellnear(td, 41, 3, ref_decomp(10, 7), 1e-4)

' Another order changes the shares; the first variable of the order owns
' all of its own first-period variance.
v1.decomp(4, order=dlinv dlgdp dlcons, save=d2)
call within("first in the order", d2(1, 9), 100, 1e-12)

' Monte Carlo errors below the values; the notes.
rndseed 7
freeze(tm) v1.decomp(2, se=mc, rep=200) dlcons
call celltext(tm, 1, 1, "Variance Decomposition of DLCONS:")
if @len(@left(tm(5, 3), 1)) <> @len("(") or @left(tm(5, 3), 1) <> "(" then
  call fail("no standard error below the first share: [" + tm(5, 3) + "]")
endif
call celltext(tm, 9, 1, "Cholesky Ordering: DLGDP DLCONS DLINV (d.f. adjusted)")
call celltext(tm, 10, 1, "Standard Errors: Monte Carlo (200 repetitions)")

call fails("v1.decomp(4) dlnone", "DLNONE is not an endogenous variable")
call fails("v1.decomp(4, imp=gen)", "Invalid impulse option")
call fails("v1.decomp(4, se=a)", "Invalid standard error option")
call fails("v1.decomp(4, imp=struct)", "SVAR factorization matrix not valid")
call fails("v1.decomp(0)", "must be positive")
