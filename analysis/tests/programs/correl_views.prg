' The correlogram view: autocorrelations, partial autocorrelations and
' Ljung-Box statistics against exact values (make_correlogram_reference.py)
' with probabilities from the chi-square's closed form, the default lag
' count, the differenced series, and the table shown and frozen headless.
include _filter_checks
wfcreate u 10
series x = na
x.fill 3, 1, 4, 1, 5, 9, 2, 6, 5, 3
freeze(t) x.correl(4)
' lag k is on row 5 + k: three header rows, the titles and a rule
matrix(4, 3) want
want.fill(b=r) -0.14408014571949, -0.14408014571949, 0.276787845207326, -0.0313296903460838, -0.0531930172841959, 0.291511087665049, 0.274499089253188, 0.268396255686319, 1.58322108767927, -0.463387978142076, -0.427503629061732, 5.8777894534113
for !k = 1 to 4
  call near("lag of row " + @str(5 + !k), @val(t(5 + !k, 3)), !k, 0)
  call near("AC " + @str(!k), @val(t(5 + !k, 4)), want(!k, 1), 0.0005)
  call near("PAC " + @str(!k), @val(t(5 + !k, 5)), want(!k, 2), 0.0005)
  call near("Q " + @str(!k), @val(t(5 + !k, 6)), want(!k, 3), 0.0005 * want(!k, 3))
next
' two and four degrees of freedom: exp(-q/2) and exp(-q/2)(1 + q/2)
call near("Prob 2", @val(t(7, 7)), @exp(-want(2, 3) / 2), 0.0005)
call near("Prob 4", @val(t(9, 7)), @exp(-want(4, 3) / 2) * (1 + want(4, 3) / 2), 0.0005)
call sametext("the AC title", t(4, 4), "AC ")

' Ten observations give nine lags by default (a series that has never
' stored a lag count); the first difference uses nine observations.
series y = x
freeze(td) y.correl
call near("the last default lag", @val(td(14, 3)), 9, 0)
freeze(t1) x.correl(d=1)
call sametext("the sample of the difference", t1(2, 1), "Sample: 2 10")
call sametext("the observations of the difference", t1(3, 1), "Included observations: 9")
show x.correl(24)
