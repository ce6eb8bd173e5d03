' FIXEDTEST and RANHAUS of a pool: the investment data of ten firms as a
' pool give the statistics that plain-Python least squares gives for the
' same data as a panel; the pool's coefficient values stay; the refusals.
include _pool_grunfeld
include _pool_checks
include _panel_effects_tests_reference

subroutine cellnear(string %table, scalar r, scalar c, scalar want, scalar tol)
  %cn_cell = {%table}(r, c)
  call within(%table + "(" + @str(r) + "," + @str(c) + ")", @val(%cn_cell), want, tol)
endsub

subroutine celltext(string %table, scalar r, scalar c, string %want)
  %ct_cell = {%table}(r, c)
  if @len(%ct_cell) <> @len(%want) or %ct_cell <> %want then
    call fail(%table + "(" + @str(r) + "," + @str(c) + ") holds [" + %ct_cell + "], not [" + %want + "]")
  endif
endsub

' A row of the table, anywhere in its first 400 rows, starts with the text.
subroutine tablehas(string %table, string %text)
  !th_found = 0
  for !th_r = 1 to 400
    %th_a = {%table}(!th_r, 1)
    if %th_a = %text then
      !th_found = 1
      exitloop
    endif
  next
  if !th_found = 0 then
    call fail(%table + " has no row " + %text)
  endif
endsub

p1.ls(cx=f) inv? c value? capital?
!c1 = c(1)
!c2 = c(2)
freeze(t1) p1.fixedtest
call celltext("t1", 1, 1, "Redundant Fixed Effects Tests")
call celltext("t1", 2, 1, "Pool: P1")
call celltext("t1", 3, 1, "Test cross-section fixed effects")
call celltext("t1", 7, 1, "Cross-section F")
call cellnear("t1", 7, 3, ref_fx_cx_f, 1e-7)
call celltext("t1", 7, 4, "(9,188)")
call celltext("t1", 8, 1, "Cross-section Chi-square")
call cellnear("t1", 8, 3, ref_fx_cx_lr, 1e-7)
call cellnear("t1", 8, 4, 9, 0)
call tablehas("t1", "Cross-section fixed effects test equation:")
' The restricted copy shares C but leaves it as the pool had it.
call within("c(1) after the test", c(1), !c1, 0)
call within("c(2) after the test", c(2), !c2, 0)

' Both dimensions fixed: three restricted copies, each with its statistics.
p1.ls(cx=f, per=f) inv? c value? capital?
freeze(t2) p1.fixedtest
call celltext("t2", 3, 1, "Test cross-section and period fixed effects")
call cellnear("t2", 7, 3, ref_fx_ff_cx_f, 1e-6)
call cellnear("t2", 8, 3, ref_fx_ff_cx_lr, 1e-6)
call celltext("t2", 9, 1, "Period F")
call cellnear("t2", 9, 3, ref_fx_ff_per_f, 1e-6)
call celltext("t2", 9, 4, "(19,169)")
call cellnear("t2", 10, 3, ref_fx_ff_per_lr, 1e-6)
call celltext("t2", 11, 1, "Cross-Section/Period F")
call cellnear("t2", 11, 3, ref_fx_ff_both_f, 1e-6)
call cellnear("t2", 12, 3, ref_fx_ff_both_lr, 1e-6)
call tablehas("t2", "Period fixed effects test equation:")
call tablehas("t2", "Cross-section and period fixed effects test equation:")

' A pool without a constant in its list: the restricted copy gets one, so
' the test is the same.
p1.ls(cx=f) inv? value? capital?
freeze(t3) p1.fixedtest
call cellnear("t3", 7, 3, ref_fx_cx_f, 1e-7)

p1.ls(cx=r) inv? c value? capital?
!c1 = c(1)
freeze(t4) p1.ranhaus
call celltext("t4", 1, 1, "Correlated Random Effects - Hausman Test")
call celltext("t4", 2, 1, "Pool: P1")
call celltext("t4", 7, 1, "Cross-section random")
call cellnear("t4", 7, 3, ref_hs_h, 1e-6)
call cellnear("t4", 7, 4, 2, 0)
call cellnear("t4", 7, 5, @chisq(ref_hs_h, 2), 1e-3)
call cellnear("t4", 14, 2, ref_hs_fe2, 1e-5)
call cellnear("t4", 14, 3, ref_hs_re2, 1e-5)
' The table shows Var(Diff.) to six places: its probability shows more.
call cellnear("t4", 14, 5, @chisq((ref_hs_fe2 - ref_hs_re2) ^ 2 / ref_hs_vd2, 1), 1e-3)
call tablehas("t4", "Cross-section random effects test equation:")
call within("c(1) after the Hausman test", c(1), !c1, 0)

' Cross-section weights kept with the pool: the restricted copy reuses them
' (ITER=NONE) instead of stopping for want of weights.
p1.ls(cx=f, wgt=cxdiag, keepwgts) inv? c value? capital?
freeze(t5) p1.fixedtest
call celltext("t5", 7, 1, "Cross-section F")
call celltext("t5", 7, 4, "(9,188)")
call tablehas("t5", "Cross-section fixed effects test equation:")

' The refusals (a view fails when it is built).
p1.ls(cx=r) inv? c value? capital?
call poolfails("freeze(tx) p1.fixedtest", "Test requires equation estimated with fixed effects")
p1.ls(cx=f) inv? c value? capital?
call poolfails("freeze(tx) p1.ranhaus", "Test requires equation estimated with random effects")
p1.tsls(cx=f) inv? c value? capital? @inst capital? value?(-1)
call poolfails("freeze(tx) p1.fixedtest", "Not available with this estimation method")
