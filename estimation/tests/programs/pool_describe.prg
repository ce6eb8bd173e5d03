' A pool's DESCRIBE view: the stacked statistics of its series under the
' common, individual and balanced samples and with each member's mean
' removed, against values computed independently (make_pool_reference.py).
include ../../../data/tests/programs/_view_checks
include _pool_reference

' Rows of the table from "Mean" on, in the order of the reference vectors.
subroutine stackedrows(table t, scalar first, vector want, scalar col)
  !r = first
  for !k = 1 to 13
    if !k = 8 or !k = 10 or !k = 12 then
      !r = !r + 1
    endif
    if !k < 12 then
      call cellnear(t, !r, col, want(!k), 1e-5 * (1 + @abs(want(!k))))
    else
      call cellnear(t, !r, col, want(!k), 0)
    endif
    !r = !r + 1
  next
endsub

freeze(tc) p.describe x? y?
call celltext(tc, 3, 1, "Common sample")
' The names head the columns, with the double rule under them.
call celltext(tc, 4, 2, "X?")
call celltext(tc, 4, 3, "Y?")
call stackedrows(tc, 6, ref_c_x, 2)
call stackedrows(tc, 6, ref_c_y, 3)

freeze(ti) p.describe(i) x? y?
call celltext(ti, 3, 1, "Individual samples")
call stackedrows(ti, 6, ref_i_x, 2)
call stackedrows(ti, 6, ref_i_y, 3)

freeze(tb) p.describe(b) x? y?
call celltext(tb, 3, 1, "Balanced sample")
call stackedrows(tb, 6, ref_b_x, 2)
call stackedrows(tb, 6, ref_b_y, 3)

' Means removed: the mean and sum show 0 and a header line says so.
freeze(tm) p.describe(m) x? y?
call celltext(tm, 4, 1, "Cross section specific means subtracted")
call stackedrows(tm, 7, ref_m_x, 2)
call stackedrows(tm, 7, ref_m_y, 3)
call celltext(tm, 7, 2, "0.000000")

' The list given before is the one the view takes without arguments.
freeze(td) p.describe
call celltext(td, 4, 3, "Y?")

' Cross section specific: one column per member series over the
' observations where all of them have values (2003 left out for all).
freeze(tx) p.describe(c) x?
call celltext(tx, 3, 1, "Common sample")
call celltext(tx, 4, 3, "X_B")
call cellnear(tx, 6, 2, 3.6, 1e-9)
call cellnear(tx, 6, 3, 14 / 5, 1e-9)
call cellnear(tx, 20, 4, 5, 0)
freeze(txi) p.describe(c, i) x?
call cellnear(txi, 6, 3, 17.5 / 6, 1e-6)
call cellnear(txi, 6, 2, 18 / 5, 1e-6)

' Time period specific: mean, median, std. dev., minimum and maximum across
' members at each period, labelled by statistic and pool series.
freeze(tt) p.describe(t) x?
call celltext(tt, 1, 2, "Mean X?")
call celltext(tt, 1, 4, "Sd X?")
call celltext(tt, 3, 1, "2001")
for !t = 1 to 6
  call cellnear(tt, 2 + !t, 2, ref_c_mean(!t), 1e-5)
  call cellnear(tt, 2 + !t, 4, ref_c_sd(!t), 1e-5)
next
if @isobject("xmean") then
  call fail("the period view left series in the page")
endif
