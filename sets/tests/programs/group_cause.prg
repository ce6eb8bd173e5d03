' Pairwise Granger causality tests of a group's members (CAUSE) with two
' lags: for each pair the F statistic of the other member's lags, with its
' F probability, against least squares solved by another method (see
' make_group_stats_cases.py). The likely mistake: a text member.
include _group_data

subroutine causerow(table vc_t, scalar vc_row, scalar vc_obs, scalar vc_f, scalar vc_p)
  if vc_obs > 0 then
    call cellnear(vc_t, vc_row, 2, vc_obs, 0)
  endif
  !vc_tol = 1e-5 * vc_f + 1e-5
  call cellnear(vc_t, vc_row, 3, vc_f, !vc_tol)
  if vc_p > 1e-4 then
    call cellnear(vc_t, vc_row, 4, vc_p, 5e-5)
  else
    call cellnear(vc_t, vc_row, 4, 0, 1e-4)
  endif
endsub

freeze(tg) g.cause(2)
call celltext(tg, 1, 1, "Pairwise Granger Causality Tests")
call celltext(tg, 4, 1, "Lags: 2")
call celltext(tg, 8, 1, "Y does not Granger Cause X")
call celltext(tg, 9, 1, "X does not Granger Cause Y")
' --- cases written by make_group_stats_cases.py ---
call causerow(tg, 8, 37, 1.09168613509908, 0.347825307998168)
call causerow(tg, 9, 0, 149.853804010083, 5.62746408355533e-17)
call causerow(tg, 11, 38, 1.04049357692548, 0.364581993727408)
call causerow(tg, 12, 0, 0.719234238924801, 0.494603083773876)
call causerow(tg, 14, 37, 0.133317087625982, 0.875671083875864)
call causerow(tg, 15, 0, 2.17365325773909, 0.130269851766382)
' --- end of cases ---

' the lags stay with the group for the next view
freeze(tg2) g.cause
call celltext(tg2, 4, 1, "Lags: 2")

alpha label = "a"
group ga x label
call fails("freeze(tf) ga.cause", "LABEL")
