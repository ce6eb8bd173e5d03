' Coefficient confidence intervals against bounds computed in
' make_coefficient_diagnostics.py: pairs in the order given, nested bounds
' with the widest interval outermost, the level list and the layout
' remembered for the next view, and a list that does not parse in a program
' leaving only the coefficients.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _diag_checks
include _ls_small
include _coef_diag_reference

equation eq1.ls y c x1 x2
' Rows: title, three header lines, rule, headings, names, rule, coefficients.
freeze(tp) eq1.cinterval .95 .9
call cellis(tp, 6, 4, "95% CI")
call cellis(tp, 6, 7, "90% CI")
call cellis(tp, 7, 1, "Variable")
call cellis(tp, 7, 4, "Low")
call cellis(tp, 7, 5, "High")
for !j = 1 to 3
  call cellnear(tp, 8 + !j, 2, ref_coef{!j}, 5e-6)
  call cellnear(tp, 8 + !j, 4, ref_lo95_{!j}, 5e-6)
  call cellnear(tp, 8 + !j, 5, ref_hi95_{!j}, 5e-6)
  call cellnear(tp, 8 + !j, 7, ref_lo90_{!j}, 5e-6)
  call cellnear(tp, 8 + !j, 8, ref_hi90_{!j}, 5e-6)
next
call cellis(tp, 9, 1, "C")
call cellis(tp, 11, 1, "X2")

' Nested: the levels sorted, lower bounds widest first, then the
' coefficient, then upper bounds narrowest first.
freeze(tn) eq1.cinterval(nopair) .99 .9 .95
call cellis(tn, 6, 2, "99% CI")
call cellis(tn, 6, 4, "90% CI")
call cellis(tn, 6, 5, "Coefficient")
call cellis(tn, 6, 6, "90% CI")
call cellis(tn, 6, 8, "99% CI")
for !j = 1 to 3
  call cellnear(tn, 7 + !j, 2, ref_lo99_{!j}, 5e-6)
  call cellnear(tn, 7 + !j, 3, ref_lo95_{!j}, 5e-6)
  call cellnear(tn, 7 + !j, 4, ref_lo90_{!j}, 5e-6)
  call cellnear(tn, 7 + !j, 5, ref_coef{!j}, 5e-6)
  call cellnear(tn, 7 + !j, 6, ref_hi90_{!j}, 5e-6)
  call cellnear(tn, 7 + !j, 8, ref_hi99_{!j}, 5e-6)
next

' Without levels the last list given serves, in its order; typed without NOPAIR the
' intervals stand in pairs again.
freeze(tr) eq1.cinterval
call cellis(tr, 6, 4, "99% CI")
call cellis(tr, 6, 7, "90% CI")
call cellis(tr, 6, 10, "95% CI")
call cellnear(tr, 9, 4, ref_lo99_1, 5e-6)
call cellnear(tr, 9, 11, ref_hi95_1, 5e-6)

' A vector of levels contributes each element.
vector(2) lv
lv.fill .99, .95
freeze(tv) eq1.cinterval lv
call cellis(tv, 6, 4, "99% CI")
call cellnear(tv, 11, 8, ref_hi95_3, 5e-6)

' A list that does not parse: no dialog in a program, no levels, no error.
freeze(tx) eq1.cinterval abc
call cellis(tx, 7, 2, "Coefficient")
call cellis(tx, 9, 1, "C")
call cellnear(tx, 9, 2, ref_coef1, 5e-6)

equation eq0
call fails("freeze(t0) eq0.cinterval .9", "Equation estimates are not valid")
