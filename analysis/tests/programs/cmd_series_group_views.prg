' The series procedures and group views typed as commands with the series
' named first: HPF stores the trend and cycle of the series (against the
' trend solved exactly by make_hp_reference.py), ONEWAY and TABULATE
' tabulate it, CROSSTAB tabulates a list and CAUSE tests Granger
' causality between its members. The tables, printed into a spool with
' option P, hold counts worked by hand, R 4.2's chisq.test(correct = FALSE)
' and the likelihood ratio 2 sum(O log(O / E)) of the cross tabulation, and
' lmtest::grangertest(order = 2).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks

wfcreate a 2001 2008
series x = na
x.fill(o=2002) 3, 1, 4, 1, 5, 9
hpf(2) x trd @ cyc
vector(6) want
want.fill 2.07554315327885, 2.05401634442894, 2.49471795893961, 3.33286824795695, 5.25632848315727, 7.78652581223839
for !i = 1 to 6
  call within("trend " + @str(!i), @elem(trd, @str(2001 + !i)), want(!i), 1e-12)
  call within("cycle " + @str(!i), @elem(cyc, @str(2001 + !i)), @elem(x, @str(2001 + !i)) - want(!i), 1e-12)
next
scalar notaseries = 1
call fails("hpf notaseries t2", "NOTASERIES")

wfcreate u 30
series x = @sin(@obsnum) + 0.1 * @obsnum
series y = @cos(2 * @obsnum) + 0.5 * x(-1)
' A: 1 for observations 1 to 10, 2 for 11 to 25, 3 for 26 to 30; B: odd 1, even 0.
series a = 1 + (@obsnum > 10) + (@obsnum > 25)
series b = @mod(@obsnum, 2)
output(s) sp
oneway(p) a
tabulate(p) b
crosstab(p) a b
cause(2, p) x y
output off
call same("spool members", sp.@count, 4)
for !i = 1 to 4
  sp.extract(t{!i}) !i
next

call celltext(t1, 1, 1, "Tabulation of A")
call celltext(t1, 5, 1, "Number of categories: 3")
' Value, count, percent, cumulative count and percent.
call cellnear(t1, 9, 2, 10, 0)
call cellnear(t1, 10, 2, 15, 0)
call cellnear(t1, 10, 3, 50, 0)
call cellnear(t1, 10, 4, 25, 0)
call cellnear(t1, 11, 2, 5, 0)
call cellnear(t1, 11, 5, 100, 0)
call celltext(t1, 12, 1, "Total")
call cellnear(t1, 12, 2, 30, 0)
call celltext(t2, 1, 1, "Tabulation of B")
call cellnear(t2, 9, 1, 0, 0)
call cellnear(t2, 9, 2, 15, 0)
call cellnear(t2, 10, 2, 15, 0)

' The counts of A by B: 5 5, 7 8, 3 2.
call cellnear(t3, 27, 3, 5, 0)
call cellnear(t3, 28, 4, 8, 0)
call cellnear(t3, 29, 4, 2, 0)
call celltext(t3, 19, 1, "Pearson X2")
call cellnear(t3, 19, 3, 2, 0)
t3.setformat(d19:e20) e.12
call cellnear(t3, 19, 4, 0.266666666666667, 1e-9)
call cellnear(t3, 19, 5, 0.875173319042947, 1e-9)
call cellnear(t3, 20, 4, 0.268071272890707, 1e-9)
t3.setformat(c14) e.12
call cellnear(t3, 14, 3, 0.0942809041582063, 1e-9)

call celltext(t4, 1, 1, "Pairwise Granger Causality Tests")
call celltext(t4, 4, 1, "Lags: 2")
t4.setformat(c8:d9) e.12
call cellnear(t4, 8, 2, 27, 0)
call cellnear(t4, 8, 3, 1.5343605452995, 1e-9)
call cellnear(t4, 8, 4, 0.237791061510396, 1e-9)
call cellnear(t4, 9, 3, 198.099649762651, 1e-9)

call fails("cause(2) x", "Granger Causality requires 2 series")
call fails("oneway nosuch", "NOSUCH is not defined")
call fails("crosstab a nosuch", "NOSUCH is not defined")
