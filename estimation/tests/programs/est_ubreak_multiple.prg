' UBREAK(METHOD=SEQ, GLOBAL, IC), the tests of multiple breaks at unknown
' dates, against make_multiple_breaks_reference.R: strucchange's
' breakpoints() for the smallest sums of squared residuals and their dates
' for 1 to 5 breaks (15 per cent trimming), sup F(m|0) and the Schwarz and
' LWZ criteria in closed form from those sums, the sequential F tests from
' a search over every split by lm.fit (no dynamic programming), and the
' critical values of sup F(1|0) by Hansen's (1997) approximation, which is
' apart from the simulated tables: they agree to 3 per cent. A fixture with
' two breaks (1980Q1 and 1990Q1, constant and slope), the same with a
' regressor held fixed, and the Nile data (one break, 1899). FREEZE, PRINT
' and SHOW of each.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _multiple_breaks_reference

' A row of numbers: label, then the values of columns 2 on to a relative
' 1e-7 (NA skips a column).
subroutine mbrow(table m_t, scalar m_row, string %m_label, vector m_want)
  call celltext(m_t, m_row, 1, %m_label)
  %m_cells = "b" + @str(m_row) + ":e" + @str(m_row)
  m_t.setformat({%m_cells}) e.12
  for !m_i = 1 to @rows(m_want)
    if @isna(m_want(!m_i)) = 0 then
      call cellnear(m_t, m_row, !m_i + 1, m_want(!m_i), 1e-7 * @abs(m_want(!m_i)))
    endif
  next
endsub

' The critical value beside a statistic, against Hansen's to 3 per cent.
subroutine mbcritical(table m_t, scalar m_row, scalar m_want)
  call cellnear(m_t, m_row, 3, m_want, 0.03 * m_want)
endsub

' A row's statistic, to a relative 1e-7.
subroutine mbstat(table m_t, scalar m_row, string %m_label, scalar m_want)
  vector(1) m_v = m_want
  call mbrow(m_t, m_row, %m_label, m_v)
endsub

subroutine mbheader(table m_t, string %m_subject)
  call celltext(m_t, 1, 1, "Multiple breakpoint tests")
  call celltext(m_t, 2, 1, "Equation: EQ1")
  call celltext(m_t, 3, 1, %m_subject)
endsub

equation eq1.ls y c x
scalar coef2 = eq1.@coefs(2)

' Sequential: 0 vs. 1 and 1 vs. 2 reject, 2 vs. 3 does not.
freeze(ts) eq1.ubreak(method=seq)
call celltext(ts, 1, 1, "Multiple breakpoint tests")
call celltext(ts, 2, 1, "Equation: EQ1")
call celltext(ts, 3, 1, "Bai-Perron tests of L+1 vs. L sequentially determined breaks")
call celltext(ts, 4, 1, "Varying regressors: All equation variables")
call celltext(ts, 6, 1, "Break test options: Trimming 0.15, Max. breaks 5, Sig. level 0.05")
call celltext(ts, 7, 1, "Minimum segment length: 18")
call celltext(ts, 9, 2, "F-statistic")
call celltext(ts, 9, 3, "Critical Value")
call mbstat(ts, 10, "0 vs. 1 *", ref_mb_seq_f0)
call mbcritical(ts, 10, ref_hansen_q2_t15_s05)
call mbstat(ts, 11, "1 vs. 2 *", ref_mb_seq_f1)
call mbstat(ts, 12, "2 vs. 3", ref_mb_seq_f2)
call celltext(ts, 13, 1, "* Significant at the 0.05 level.")
call celltext(ts, 16, 1, "Sequential determined breaks: 2")
call celltext(ts, 17, 1, "Break dates: " + %mb_seq_date1 + " " + %mb_seq_date0)
call celltext(ts, 20, 1, "Test Equation with the breaks:")
print eq1.ubreak(method=seq)
eq1.ubreak(method=seq, maxbreaks=1)

' The critical value of 0 vs. 1 follows TRIM= and SIZE=: a table of cases
' against Hansen's approximation.
table(4, 3) cases
cases(1, 1) = "trim=15, size=0.01"
cases(1, 2) = @str(ref_hansen_q2_t15_s01, "g17")
cases(2, 1) = "trim=5, size=0.10"
cases(2, 2) = @str(ref_hansen_q2_t05_s10, "g17")
cases(3, 1) = "trim=25, size=0.025"
cases(3, 2) = @str(ref_hansen_q2_t25_s025, "g17")
cases(4, 1) = "trim=15, size=.05"
cases(4, 2) = @str(ref_hansen_q2_t15_s05, "g17")
for !i = 1 to 4
  %opts = cases(!i, 1)
  freeze(tc{!i}) eq1.ubreak(method=seq, {%opts})
  call mbcritical(tc{!i}, 10, @val(cases(!i, 2)))
next
' MAXBREAKS=1 stops after the first break.
freeze(tm) eq1.ubreak(method=seq, maxbreaks=1)
call celltext(tm, 6, 1, "Break test options: Trimming 0.15, Max. breaks 1, Sig. level 0.05")
call mbstat(tm, 10, "0 vs. 1 *", ref_mb_seq_f0)
call celltext(tm, 14, 1, "Sequential determined breaks: 1")
call celltext(tm, 15, 1, "Break dates: " + %mb_seq_date0)

' Global: sup F(m|0) for 1 to 5 breaks, UDmax and WDmax both at two
' breaks, the tests of l + 1 against the global l breaks, the dates.
freeze(tg) eq1.ubreak(method=global)
call mbheader(tg, "Bai-Perron tests of 1 to M globally determined breaks")
for !m = 1 to 5
  call mbstat(tg, 9 + !m, @str(!m) + " *", ref_mb_supf{!m})
next
call mbcritical(tg, 10, ref_hansen_q2_t15_s05)
call mbstat(tg, 15, "UDmax statistic *", ref_mb_supf2)
call celltext(tg, 16, 1, "WDmax statistic *")
call celltext(tg, 20, 1, "UDmax determined breaks: 2")
call celltext(tg, 21, 1, "WDmax determined breaks: 2")
call celltext(tg, 23, 1, "Tests of L+1 vs. L global breaks")
call mbstat(tg, 24, "1 vs. 2 *", ref_mb_sag_f1)
call mbstat(tg, 25, "2 vs. 3", ref_mb_sag_f2)
call celltext(tg, 26, 1, "Sequential after global determined breaks: 2")
call celltext(tg, 28, 1, "Global break dates, 1 break: " + %mb_dates1)
call celltext(tg, 29, 1, "Global break dates, 2 breaks: " + %mb_dates2)
call celltext(tg, 30, 1, "Global break dates, 3 breaks: " + %mb_dates3)
call celltext(tg, 31, 1, "Global break dates, 4 breaks: " + %mb_dates4)
call celltext(tg, 32, 1, "Global break dates, 5 breaks: " + %mb_dates5)
print eq1.ubreak(method=global)
eq1.ubreak(method=global)

' Information criteria: coefficients, SSR, Schwarz and LWZ for 0 to 5
' breaks; both choose two.
freeze(ti) eq1.ubreak(method=ic, info=lwz)
call mbheader(ti, "Breaks chosen by the LWZ criterion")
call celltext(ti, 9, 3, "Sum of Sq. Resids.")
for !m = 0 to 5
  vector(4) w = na
  w(1) = 2 * (!m + 1)
  w(2) = ref_mb_ssr{!m}
  w(3) = ref_mb_bic{!m}
  w(4) = ref_mb_lwz{!m}
  %label = @str(!m)
  if !m = ref_mb_lwz_breaks then
    %label = %label + " *"
  endif
  call mbrow(ti, 10 + !m, %label, w)
next
call celltext(ti, 18, 1, "Schwarz criterion selected breaks: " + @str(ref_mb_bic_breaks))
call celltext(ti, 19, 1, "LWZ criterion selected breaks: " + @str(ref_mb_lwz_breaks))
call celltext(ti, 20, 1, "Break dates: " + %mb_dates2)
freeze(tb) eq1.ubreak(method=ic)
call celltext(tb, 3, 1, "Breaks chosen by the Schwarz criterion")
print eq1.ubreak(method=ic)
eq1.ubreak(method=ic)
call within("coef 2 after UBREAK", eq1.@coefs(2), coef2, 0)

' Inverse-variance weights: the sums of the weighted rows (breakpoints()
' of the rows scaled by the weights' square roots).
equation eqv.ls(w=wv, wtype=ivar, wscale=none) y c x
freeze(tv) eqv.ubreak(method=ic, maxbreaks=3)
for !m = 0 to 3
  vector(2) w = na
  w(2) = ref_wv_ssr{!m}
  %label = @str(!m)
  if !m = 2 then
    %label = %label + " *"
  endif
  call mbrow(tv, 10 + !m, %label, w)
next
call celltext(tv, 18, 1, "Break dates: " + %wv_dates2)

' White's and a HAC coefficient covariance: the Wald forms over the
' restrictions (sandwich::vcovHC, type HC1, and NeweyWest), at the same
' dates.
equation eqw.ls(cov=white) y c x
freeze(tw) eqw.ubreak(method=global)
for !m = 1 to 5
  call mbstat(tw, 9 + !m, @str(!m) + " *", ref_w_supf{!m})
next
call celltext(tw, 17, 1, "Wald F-statistics with the equation's coefficient covariance.")
equation eqh.ls(cov=hac, covbw=3) y c x
freeze(th) eqh.ubreak(method=global)
for !m = 1 to 5
  call mbstat(th, 9 + !m, @str(!m) + " *", ref_hac_supf{!m})
next
freeze(tws) eqw.ubreak(method=seq)
call mbstat(tws, 10, "0 vs. 1 *", ref_w_seq_f0)
call mbstat(tws, 11, "1 vs. 2 *", ref_w_seq_f1)
call mbstat(tws, 12, "2 vs. 3", ref_w_seq_f2)
call celltext(tws, 18, 1, "Break dates: " + %w_seq_date1 + " " + %w_seq_date0)

' A partial change: C and X vary, Z is held fixed (the dates and sums
' against an exhaustive search fitting the whole regression at every
' partition of one and two breaks).
equation eq2.ls y2 c x z
freeze(tp) eq2.ubreak(method=global, maxbreaks=2) c x
call celltext(tp, 4, 1, "Varying regressors: C X")
call mbstat(tp, 10, "1 *", ref_pc_supf1)
call mbstat(tp, 11, "2 *", ref_pc_supf2)
call mbstat(tp, 21, "1 vs. 2 *", ref_pc_sag_f1)
call celltext(tp, 24, 1, "Global break dates, 1 break: " + %pc_dates1)
call celltext(tp, 25, 1, "Global break dates, 2 breaks: " + %pc_dates2)
print eq2.ubreak(method=seq) c x

' The Nile data: one break, 1899 (sup F(1|0) is the Quandt-Andrews
' maximum of est_ubreak.prg).
include _nile_reference
include _nile_breaks_reference
equation eqn.ls nile c
freeze(ns) eqn.ubreak(method=seq)
call mbstat(ns, 10, "0 vs. 1 *", ref_nile_seq_f0)
call mbcritical(ns, 10, ref_hansen_q1_t15_s05)
call mbstat(ns, 11, "1 vs. 2", ref_nile_seq_f1)
call celltext(ns, 15, 1, "Sequential determined breaks: 1")
call celltext(ns, 16, 1, "Break dates: " + %nile_seq_date0)
freeze(ng) eqn.ubreak(method=global)
for !m = 1 to 5
  call mbstat(ng, 9 + !m, @str(!m) + " *", ref_nile_supf{!m})
next
call celltext(ng, 20, 1, "UDmax determined breaks: 1")
' The 5 per cent critical values of sup F(m|0) with one varying regressor
' and 15 per cent trimming, against Bai and Perron (2003, Table 1): 8.58,
' 7.22, 5.96, 4.99 and 3.91, falling smoothly with m.
vector(5) bp_published
bp_published.fill 8.58, 7.22, 5.96, 4.99, 3.91
for !m = 1 to 5
  call mbcritical(ng, 9 + !m, bp_published(!m))
next
call mbstat(ng, 24, "1 vs. 2", ref_nile_sag_f1)
call celltext(ng, 25, 1, "Sequential after global determined breaks: 1")
call celltext(ng, 27, 1, "Global break dates, 1 break: " + %nile_dates1)
call celltext(ng, 31, 1, "Global break dates, 5 breaks: " + %nile_dates5)
freeze(ni) eqn.ubreak(method=ic)
for !m = 0 to 5
  vector(4) w = na
  w(1) = !m + 1
  w(2) = ref_nile_ssr{!m}
  w(3) = ref_nile_bic{!m}
  w(4) = ref_nile_lwz{!m}
  %label = @str(!m)
  if !m = ref_nile_bic_breaks then
    %label = %label + " *"
  endif
  call mbrow(ni, 10 + !m, %label, w)
next
call celltext(ni, 18, 1, "Schwarz criterion selected breaks: 1")
call celltext(ni, 19, 1, "LWZ criterion selected breaks: 1")
call celltext(ni, 20, 1, "Break dates: " + %nile_dates1)
