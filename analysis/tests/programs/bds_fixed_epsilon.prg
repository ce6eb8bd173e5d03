' The BDS test at a fixed epsilon against the values that
' stats/tests/data/make_bds_reference.py counts pair by pair from the
' definitions: the statistics in the table and in the O= vector, the pair
' counts, and a value text that is an expression.
include _independence_checks
wfcreate u 60
series x
x.fill -1.68, -1.06, -0.29, -1.16, -1.47, -0.39, 0.51, -0.45, -1.09, 0.18, -1.16, -0.51, 1.88, 1.56, 0.75, 1.76, -0.17, 1.09, -0.08, -2.5, -0.32, 0.39, -1.73, 0.15, 0.8, -0.65, -0.65, -1.85, 0.52, -0.91, 1.45, -0.55, 0.35, 0.95, -0.17, 0.37, 1.21, 0.69, -0.52, 1.18, -1.16, -1.19, -1.39, 1.67, 1.23, 0.07, 1.78, 0.9, 0.75, -1.2, -0.21, -0.31, 0.63, 0.22, -1.0, 0.18, -0.39, 0.38, -0.13, 0.79
freeze(t) x.bdstest(m=v, e=0.805, d=5, o=zv)
call celltext(t, 1, 1, "BDS Test for X")
call celltext(t, 7, 1, "Dimension")
call celltext(t, 7, 5, "Prob.")
' W, its standard error and z for m = 2 .. 5
!w2 = -0.0008515737376435517
!s2 = 0.003761896982668687
call same("z(2)", zv(1), -0.22636817051790872)
call same("z(3)", zv(2), -0.34218266589672075)
call same("z(4)", zv(3), -0.7913405504066447)
call same("z(5)", zv(4), -0.4581407498082035)
if @rows(zv) <> 4 then
  call fail("ZV has " + @str(@rows(zv)) + " rows")
endif
call cellnear(t, 8, 1, 2, 0)
call cellnear(t, 8, 2, !w2, 1e-6)
call cellnear(t, 8, 3, !s2, 1e-6)
call cellnear(t, 8, 5, 0.820915081673594, 1e-4)
call cellnear(t, 11, 5, 0.6468513242622969, 1e-4)
' epsilon and the counts: S1, S2, C(m,n) and C(1,n-m+1)
call cellnear(t, 14, 3, 0.805, 1e-9)
call cellnear(t, 15, 3, 1466, 0)
call cellnear(t, 16, 3, 38940, 0)
call cellnear(t, 19, 2, 268, 0)
call cellnear(t, 22, 2, 12, 0)
call cellnear(t, 19, 4, 679, 0)
call cellnear(t, 22, 4, 593, 0)
' the value text is evaluated, so an expression gives the same test
freeze(t2) x.bdstest(m=v, e=0.35*2+0.105, d=5, o=zv2)
call same("z(5) from an expression", zv2(4), zv(4))
' the O= vector is replaced without a question
freeze(t3) x.bdstest(m=v, e=0.805, d=3, o=zv)
if @rows(zv) <> 2 then
  call fail("ZV was not replaced")
endif
