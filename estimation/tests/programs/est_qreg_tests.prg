' The slope equality and symmetric quantiles tests and the quantile process
' against make_qreg_references.py (IID process covariance over 0.25, 0.5 and
' 0.75; both Wald statistics from their own restriction matrices), with the
' saved quantile vector, coefficient matrix and covariance.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _qreg_reference

equation e.qreg(cov=iid) y c x1 x2
' The default count of 4 with tau = 0.5: 0.25, 0.5 and 0.75, tau dropped
' as a duplicate, and 2 x 2 restrictions.
freeze(ts) e.qrslope
call celltext(ts, 1, 1, "Quantile Slope Equality Test")
call celltext(ts, 7, 1, "Wald Test")
call cellnear(ts, 7, 3, ref_wslope, 1e-6)
call cellnear(ts, 7, 4, 4, 0)
call cellnear(ts, 7, 5, @chisq(ref_wslope, 4), 1e-4)
call celltext(ts, 14, 1, "0.25, 0.5")
call celltext(ts, 14, 2, "X1")
call cellnear(ts, 14, 3, ref_rslope1, 1e-6)
call cellnear(ts, 14, 4, ref_rseslope1, 1e-6)
call celltext(ts, 16, 1, "0.5, 0.75")
call cellnear(ts, 17, 3, ref_rslope4, 1e-6)

freeze(ty) e.qrsymm
call celltext(ty, 1, 1, "Symmetric Quantiles Test")
call celltext(ty, 4, 1, "Test statistic compares all coefficients")
call cellnear(ty, 8, 3, ref_wsymm, 1e-6)
call cellnear(ty, 8, 4, 3, 0)
call celltext(ty, 15, 1, "0.25, 0.75")
call cellnear(ty, 17, 3, ref_rsymm3, 1e-6)
call cellnear(ty, 17, 4, ref_rsesymm3, 1e-6)

' The process with its saved objects; a user list that repeats tau keeps
' one of each.
freeze(tp) e.qrprocess(quantout=qv, coefout=cm, covout=cv) 0.75 0.25 0.5
call within("quantiles saved", @rows(qv), 3, 0)
call within("first quantile", qv(1), 0.25, 0)
for !c = 1 to ref_cases
  !col = 2
  if ref_tau{!c} = 0.25 then
    !col = 1
  endif
  if ref_tau{!c} = 0.75 then
    !col = 3
  endif
  for !j = 1 to 3
    call within("process coef " + @str(!j) + " at " + @str(ref_tau{!c}), cm(!j, !col), ref_b{!c}_{!j}, 1e-9)
    call within("process s.e. " + @str(!j) + " at " + @str(ref_tau{!c}), @sqrt(cv((!col - 1) * 3 + !j, (!col - 1) * 3 + !j)), ref_iid{!c}_{!j}, 1e-9)
  next
next
call within("process covariance (1, 4)", cv(1, 4), ref_pcov_1_4, 1e-9)
call within("process covariance (2, 9)", cv(2, 9), ref_pcov_2_9, 1e-9)
call celltext(tp, 1, 1, "Quantile Process Estimates")
call celltext(tp, 6, 1, "C")
call cellnear(tp, 6, 2, 0.25, 1e-9)
call cellnear(tp, 6, 3, ref_b2_1, 1e-6)

' Intercept only: one restriction per pair.
freeze(ti) e.qrsymm(incpt)
call celltext(ti, 4, 1, "Test statistic compares intercept only")
call cellnear(ti, 8, 4, 1, 0)
call cellnear(ti, 8, 3, ref_rsymm1^2 / ref_rsesymm1^2, 1e-6)

' The process as a graph: one member per coefficient, or a single graph
' for the constant alone.
freeze(g1) e.qrprocess(graph, size=0.9)
equation e1.qreg(cov=iid) y c
freeze(g2) e1.qrprocess(graph)
if not @isobject("g1") or not @isobject("g2") then
  call fail("the process graph was not made")
endif

' The sandwich process: each diagonal block is the single-quantile sandwich
' covariance, the off-diagonal blocks (min - product) Hq^-1 X'X Hr^-1.
equation esw.qreg y c x1 x2
freeze(tsw) esw.qrprocess(covout=cs) 0.25 0.75
for !c = 1 to ref_cases
  !col = 2
  if ref_tau{!c} = 0.25 then
    !col = 1
  endif
  if ref_tau{!c} = 0.75 then
    !col = 3
  endif
  for !j = 1 to 3
    call within("sandwich process s.e. " + @str(!j) + " at " + @str(ref_tau{!c}), @sqrt(cs((!col - 1) * 3 + !j, (!col - 1) * 3 + !j)), ref_sand{!c}_{!j}, 1e-9)
  next
next
call within("sandwich process covariance (1, 4)", cs(1, 4), ref_spcov_1_4, 1e-9)
call within("sandwich process covariance (5, 9)", cs(5, 9), ref_spcov_5_9, 1e-9)

' The bootstrap process draws the same resamples at every quantile: its
' block at a quantile is the single-quantile bootstrap of the same seed, on
' the divisor R - 1 instead of R.
equation eb.qreg(cov=boot, btmethod=pair, btreps=50, btseed=11) y c x1 x2
equation eb25.qreg(quant=0.25, cov=boot, btmethod=pair, btreps=50, btseed=11) y c x1 x2
freeze(tb) eb.qrprocess(covout=cb) 0.25
for !j = 1 to 3
  call within("bootstrap block at 0.25, s.e. " + @str(!j), cb(!j, !j), eb25.@coefcov(!j, !j) * 50 / 49, 1e-10)
  call within("bootstrap block at 0.5, s.e. " + @str(!j), cb(3 + !j, 3 + !j), eb.@coefcov(!j, !j) * 50 / 49, 1e-10)
next
