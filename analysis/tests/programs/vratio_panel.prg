' Variance ratios on a panel page: one test per cross-section combined by
' Fisher's method, a cross-section without data shown as dropped, and the
' stacked test over all cross-sections, whose pairs never span two of them.
include _independence_checks
wfcreate a 1901 2000 4
rndseed 3
series x = @cumsum(nrnd)
' the sums run on across cross-sections; the test's lags do not
x = @recode(@crossid = 3, na, x)
freeze(f) x.vratio(iid) 2 4
call celltext(f, 4, 1, "Cross-sections included: 3 (1 dropped)")
call celltext(f, 5, 1, "Total panel observations: 297 (after adjustments)")
call findrow(f, "Fisher Combined", 1)
call cellnear(f, !vc_row, 6, 6, 0)
call findrow(f, "Cross-section", 1)
call celltext(f, !vc_row + 3, 2, "-- dropped --")
call cellnear(f, !vc_row + 1, 6, 99, 0)
' the Fisher statistic is -2 times the sum of the logarithms of the listed probabilities
!sum = 0
for !r = 1 to 4
  %p = f(!vc_row + !r, 3)
  if @val(%p) > 0 then
    !sum = !sum - 2 * log(@val(%p))
  endif
next
call findrow(f, "Fisher Combined", 1)
call cellnear(f, !vc_row, 2, !sum, 1e-3)
' the stacked test
freeze(s) x.vratio(stack) 2 4
call findrow(s, "Stacked panel computation assumes homogenous cross-section means and", 1)
call findrow(s, "Total panel observations: 297 (after adjustments)", 1)
call findrow(s, "Period", 1)
call findrow(s, "Period", !vc_row + 1)
call cellnear(s, !vc_row + 1, 4, 297, 0)
' lags stay inside each cross-section: 3 cross-sections lose 4 observations each
call cellnear(s, !vc_row + 3, 4, 3 * 96, 0)
