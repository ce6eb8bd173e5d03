' Exponential smoothing: single smoothing against its weighted sums
' (make_smooth_reference.py) with the forecast to the page's end, and the
' trend and seasonal methods on data they model exactly, with estimated and
' given parameters, a sample ending inside a cycle, the results table and
' the history line.
include _filter_checks
wfcreate a 2001 2010
series x = na
x.fill(o=2001) 3, 1, 4, 1, 5, 9, 2, 6
smpl 2001 2008
freeze(ts) x.smooth(s, .3) xsm
smpl @all
vector(9) want
want.fill 2.25, 2.475, 2.0325, 2.62275, 2.135925, 2.9951475, 4.79660325, 3.957622275, 4.5703355925
for !i = 1 to 9
  call near("single smoothing " + @str(2000 + !i), @elem(xsm, @str(2000 + !i)), want(!i), 1e-12)
next
call near("forecast for 2010", @elem(xsm, "2010"), want(9), 1e-12)
call sametext("the method", ts(4, 1), "Method: Single Exponential")
call sametext("the parameter", ts(8, 2), "Alpha")
call near("table alpha", @val(ts(8, 5)), 0.3, 0)
call sametext("the SSR row", ts(9, 1), "Sum of Squared Residuals")
call near("table SSR", @val(ts(9, 5)), 65.49597, 1e-5)
call inhistory("xsm", "x.smooth(s,0.3) xsm")

' A line: Holt-Winters without seasonals and double smoothing fit it without
' error and continue it, with the parameters given or estimated.
series line = 2 + 0.5 * @trend
smpl 2001 2007
freeze(tn) line.smooth(n) lsm
smpl @all
for %d 2005 2010
  call near("Holt-Winters on a line " + %d, @elem(lsm, %d), @elem(line, %d), 1e-9)
next
call inhistory("lsm", "line.smooth(n,e,e) lsm")
' An alpha of 0 is a fixed value for Holt-Winters (the history writes E
' for it all the same) and is estimated for single smoothing.
freeze(t0) line.smooth(n, 0, .1) l0
call near("a fixed alpha of 0", @val(t0(8, 5)), 0, 0)
call inhistory("l0", "line.smooth(n,e,0.1) l0")
freeze(t0s) x.smooth(s, 0) x0
if @val(t0s(8, 5)) = 0 then
  seterr "single smoothing kept an alpha of 0"
endif
smpl 2001 2007
freeze(td) line.smooth(d, .4) ldm
smpl @all
call near("double smoothing's forecast", @elem(ldm, "2010"), @elem(line, "2010"), 1e-9)
call near("double smoothing's fit", @elem(ldm, "2003"), @elem(line, "2003"), 1e-9)

' A line plus a cycle of four, the sample ending in the middle of a cycle:
' the additive method continues the pattern; the table lists the factors.
wfcreate q 2000 2005
series y = 5 + 0.8 * @trend + @recode(@quarter = 1, 1.5, @recode(@quarter = 2, -0.5, @recode(@quarter = 3, 2, -3)))
smpl 2000q1 2004q2
freeze(ta) y.smooth(a, .3, .1, .2) ysm
smpl @all
for %d 2001q3 2004q2 2004q3 2005q4
  call near("additive " + %d, @elem(ysm, %d), @elem(y, %d), 1e-9)
next
call sametext("the method", ta(4, 1), "Method: Holt-Winters Additive Seasonal")
call sametext("the first seasonal's date", ta(16, 4), "2003Q3")
call near("first seasonal", @val(ta(16, 5)), 2, 1e-9)
call inhistory("ysm", "y.smooth(a,0.3,0.1,0.2) ysm")
' Multiplicative: a level times factors of mean one, every parameter estimated.
series z = 20 * @recode(@quarter = 1, 1.2, @recode(@quarter = 2, 0.7, @recode(@quarter = 3, 1.3, 0.8)))
smpl 2000q1 2003q4
freeze(tm) z.smooth(m) zsm
smpl @all
call near("multiplicative forecast", @elem(zsm, "2005q3"), 26, 1e-9)
call inhistory("zsm", "z.smooth(m,e,e,e) zsm")
