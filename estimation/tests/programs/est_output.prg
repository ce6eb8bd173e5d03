' The estimation output of an equation, frozen from its default view and
' from OUTPUT: the header lines, the coefficient block against R's lm on
' the least-squares fixture (make_ls_reference.R), the statistics pairs;
' then PRINT and SHOW run headless, and an equation without estimates.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _ls_small

equation eq1.ls y c x1 x2
freeze(t1) eq1
call celltext(t1, 1, 1, "Dependent Variable: Y")
call celltext(t1, 2, 1, "Method: Least Squares")
call celltext(t1, 4, 1, "Sample: 1 25")
call celltext(t1, 7, 1, "Variable")
call celltext(t1, 7, 4, "t-Statistic")
call celltext(t1, 7, 5, "Prob.")
for !i = 1 to 3
  call cellnear(t1, 8 + !i, 2, ref_coef{!i}, 5e-7)
  call cellnear(t1, 8 + !i, 3, ref_se{!i}, 5e-7)
  call cellnear(t1, 8 + !i, 4, ref_coef{!i} / ref_se{!i}, 5e-5)
next
' 2 P(T > 2.5477) on 22 degrees of freedom, shown to 4 decimals
call cellnear(t1, 9, 5, 0.018345, 6e-5)
call celltext(t1, 13, 1, "R-squared")
call cellnear(t1, 13, 2, ref_stat0, 5e-7)
call celltext(t1, 13, 3, "Mean dependent var")
call cellnear(t1, 13, 5, ref_stat1, 5e-5)
call cellnear(t1, 17, 2, ref_stat8, 5e-5)

freeze(t2) eq1.output
call celltext(t2, 9, 1, "C")
print eq1
show eq1.results

equation eq0
call fails("freeze(t3) eq0.output", "Equation estimates are not valid")
