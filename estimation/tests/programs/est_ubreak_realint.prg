' The WDmax test of UBREAK(METHOD=GLOBAL) on the US real interest rate
' (a shifting mean, 15 per cent trimming, up to 5 breaks), against
' make_realint_reference.R: sup F(m|0) from strucchange's global sums of
' squared residuals, and the weights c(1)/c(m) of WDmax from the 5 per cent
' critical values of Bai and Perron (2003, Table 1: 8.58, 7.22, 5.96, 4.99,
' 3.91). The weighted m = 4 statistic is 72.9 by the published values and
' about 73.7 by the limit; the tables that fell to 4.08 at m = 4 made it
' 89.0. WDmax is the largest weighted statistic (m = 2 here).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _realint_reference

equation eqri.ls realint c
freeze(tg) eqri.ubreak(method=global)
tg.setformat(b10:c16) e.12
vector(5) published
published.fill 8.58, 7.22, 5.96, 4.99, 3.91
!wd = 0
for !m = 1 to 5
  call celltext(tg, 9 + !m, 1, @str(!m) + " *")
  call cellnear(tg, 9 + !m, 2, ref_ri_supf{!m}, 1e-7 * ref_ri_supf{!m})
  ' The weighted statistic by the printed values, against the published.
  !weighted = @val(tg(10, 3)) / @val(tg(9 + !m, 3)) * @val(tg(9 + !m, 2))
  !want = published(1) / published(!m) * ref_ri_supf{!m}
  call within("weighted sup F(" + @str(!m) + "|0)", !weighted, !want, 0.025)
  if !weighted > !wd then
    !wd = !weighted
  endif
next
call celltext(tg, 16, 1, "WDmax statistic *")
call cellnear(tg, 16, 2, !wd, 1e-7 * !wd)
call celltext(tg, 21, 1, "WDmax determined breaks: 2")
