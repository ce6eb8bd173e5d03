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
call celltext(tc, 4, 1, "Common sample")
call celltext(tc, 5, 2, "X?")
call celltext(tc, 5, 3, "Y?")
call stackedrows(tc, 6, ref_c_x, 2)
call stackedrows(tc, 6, ref_c_y, 3)

freeze(ti) p.describe(i) x? y?
call celltext(ti, 4, 1, "Individual samples")
call stackedrows(ti, 6, ref_i_x, 2)
call stackedrows(ti, 6, ref_i_y, 3)

freeze(tb) p.describe(b) x? y?
call celltext(tb, 4, 1, "Balanced sample")
call stackedrows(tb, 6, ref_b_x, 2)
call stackedrows(tb, 6, ref_b_y, 3)

' Means removed: the mean and sum show 0 and a header line says so.
freeze(tm) p.describe(m) x? y?
call celltext(tm, 5, 1, "Cross section specific means subtracted")
call stackedrows(tm, 7, ref_m_x, 2)
call stackedrows(tm, 7, ref_m_y, 3)
call celltext(tm, 7, 2, "0.000000")

' The list given before is the one the view takes without arguments.
freeze(td) p.describe
call celltext(td, 5, 3, "Y?")
