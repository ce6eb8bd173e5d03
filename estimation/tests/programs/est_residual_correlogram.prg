' The residual views of an equation: the correlogram of the residuals
' (CORREL, CORRELOGRAM, IDENT) and of their squares (CORRELSQ), with the lag
' count as option 1, and the histogram of the residuals (HIST). Reference
' values from R 4.2 for the least-squares fit of y on c and x below:
' acf() and pacf() of resid(lm(y ~ x)) and of its square, and
' Box.test(type = "Ljung") for the Q-statistics and their probabilities;
' the table shows AC and PAC to three decimals. The likely mistake: the
' views of an equation without estimates.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate u 40
series x = @obsnum
series y = 1 + 0.5 * x + 3 * @sin(1.7 * x) + 0.5 * @cos(0.3 * x ^ 1.3)
equation e.ls y c x
freeze(tc) e.correl(4)
call celltext(tc, 4, 4, "AC")
%ac = "-0.0967962779 -0.8942747671 0.3242701583 0.7472628856"
%pac = "-0.0967962779 -0.9121910786 0.4235416782 -0.1659021362"
%q = "0.4036100671 35.75997752 40.53440746 66.59315907"
%p = "0.5252307325 0 0 0"
for !k = 1 to 4
  !row = 5 + !k
  call cellnear(tc, !row, 3, !k, 0)
  call cellnear(tc, !row, 4, @val(@word(%ac, !k)), 5e-4)
  call cellnear(tc, !row, 5, @val(@word(%pac, !k)), 5e-4)
  call cellnear(tc, !row, 6, @val(@word(%q, !k)), 5e-3)
  call cellnear(tc, !row, 7, @val(@word(%p, !k)), 5e-4)
next
' no fifth lag
call celltext(tc, 10, 3, "")
' the same table under its other names
freeze(ti) e.ident(4)
call cellnear(ti, 7, 4, -0.8942747671, 5e-4)
' the squared residuals
freeze(ts) e.correlsq(2)
call cellnear(ts, 6, 4, -0.726176274, 5e-4)
call cellnear(ts, 7, 4, 0.6199970038, 5e-4)
call cellnear(ts, 7, 6, 39.71020124, 5e-3)
' the histogram
freeze(gh) e.hist
if @isobject("gh") = 0 then
  call fail("the residual histogram was not frozen")
endif
equation enone
call fails("enone.correl", "Equation estimates are not valid")
call fails("enone.hist", "Equation estimates are not valid")
