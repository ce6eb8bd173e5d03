' The Fisher combination of per-cross-section Johansen tests on a panel
' page: the cross-sections' statistics against panel_coint_reference.py's
' reduced-rank regression and, for cross-section 1, the Johansen test of
' its own data on a dated page; the combined statistic is -2 sum ln p of
' the table's individual p-values with 2N degrees of freedom.
include _independence_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
group g y x
freeze(tf) g.coint(fisher, lag=1, save=mf)
if @rows(mf) <> 2 or @columns(mf) <> 4 then
  call fail("two series do not give a 2 x 4 result")
endif
call celltext(tf, 12, 1, "None")
call celltext(tf, 13, 1, "At most 1")
' rows 28-31: the trace p-values of cross-sections 1-4 for "at most 1",
' shown to four decimals (those of "none" are too small to add up)
!s = 0
for !i = 1 to 4
  !s = !s - 2 * log(@val(tf(27 + !i, 3)))
next
if @isna(!s) or @abs(mf(2, 1) - !s) > 1e-3 * !s then
  call fail("trace Fisher " + @str(mf(2, 1)) + " is not " + @str(!s))
endif
call same("at most 1 probability", mf(2, 2), @chisq(mf(2, 1), 8))
call same("trace Fisher probability", mf(1, 2), @chisq(mf(1, 1), 8))
%cs1 = tf(22, 2)
' the statistics of cross-sections 1 and 2 against panel_coint_reference.py
call cellnear(tf, 22, 2, 30.04709732, 1e-4)
call cellnear(tf, 22, 4, 28.90920663, 1e-4)
call cellnear(tf, 23, 2, 25.83030197, 1e-4)
call cellnear(tf, 28, 2, 1.13789069, 1e-4)

' LAG=1 is the lag interval 1 to 1 of the differences.
call celltext(tf, 6, 1, "Lags interval (in first differences): 1 1")

' LAG=2 is the interval 1 to 2
freeze(t2) g.coint(fisher, lag=2)
call celltext(t2, 6, 1, "Lags interval (in first differences): 1 2")

' The dated page's test of cross-section 1.
wfcreate(page=dated) a 1901 1960
series pc_t = @year - 1901
series x = @sin(1.3 * pc_t * pc_t + 2.1)
smpl 1902 1960
x = x(-1) + @sin(1.3 * pc_t * pc_t + 2.1)
smpl @all
series y = 1.5 + x + @cos(0.7 * pc_t * pc_t + 1.7)
group g y x
freeze(tj) g.coint(c) 1 1
call cellnear(tj, 12, 3, @val(%cs1), 1e-4)
