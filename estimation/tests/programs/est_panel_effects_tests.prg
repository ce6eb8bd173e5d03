' The redundant fixed effects test and the Hausman test of panel
' equations: statistics, degrees of freedom and test equations against
' plain-Python least squares on the Grunfeld panel; the equation's
' coefficient values stay; the tests' errors.
include _panel_grunfeld
include _panel_effects_tests_reference
include _panel_estimates_checks

' The value in a table cell (row, column counted from 1) against a reference.
subroutine cellnear(string %table, scalar r, scalar c, scalar want, scalar tol)
  %cn_cell = {%table}(r, c)
  call within(%table + "(" + @str(r) + "," + @str(c) + ")", @val(%cn_cell), want, tol)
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

subroutine celltext(string %table, scalar r, scalar c, string %want)
  %ct_cell = {%table}(r, c)
  if @len(%ct_cell) <> @len(%want) or %ct_cell <> %want then
    call fail(%table + "(" + @str(r) + "," + @str(c) + ") holds [" + %ct_cell + "], not [" + %want + "]")
  endif
endsub

equation f1.ls(cx=f) inv c value capital
!c1 = c(1)
freeze(t1) f1.fixedtest
call celltext("t1", 1, 1, "Redundant Fixed Effects Tests")
call celltext("t1", 2, 1, "Equation: F1")
call celltext("t1", 3, 1, "Test cross-section fixed effects")
call celltext("t1", 7, 1, "Cross-section F")
call cellnear("t1", 7, 3, ref_fx_cx_f, 1e-7)
call celltext("t1", 7, 4, "(9,188)")
call celltext("t1", 8, 1, "Cross-section Chi-square")
call cellnear("t1", 8, 3, ref_fx_cx_lr, 1e-7)
call cellnear("t1", 8, 4, 9, 0)
call outputhas("t1", "Cross-section fixed effects test equation:")
' The restricted fit wrote nothing into C.
call within("c(1) after the test", c(1), !c1, 0)

equation f2.ls(cx=f, per=f) inv c value capital
freeze(t2) f2.fixedtest
call celltext("t2", 3, 1, "Test cross-section and period fixed effects")
call celltext("t2", 7, 1, "Cross-section F")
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

equation r1.ls(cx=r) inv c value capital
freeze(t3) r1.ranhaus
call celltext("t3", 1, 1, "Correlated Random Effects - Hausman Test")
call celltext("t3", 7, 1, "Cross-section random")
call cellnear("t3", 7, 3, ref_hs_h, 1e-6)
call cellnear("t3", 7, 4, 2, 0)
call cellnear("t3", 7, 5, @chisq(ref_hs_h, 2), 1e-3)
call celltext("t3", 14, 1, "VALUE")
call cellnear("t3", 14, 2, ref_hs_fe2, 1e-5)
call cellnear("t3", 14, 3, ref_hs_re2, 1e-5)
call celltext("t3", 15, 1, "CAPITAL")
call outputhas("t3", "Cross-section random effects test equation:")

' Both dimensions random: three cases; the cross-section comparison's
' variance is not positive definite, which shows as 0 with probability 1
' and a note, and the period component is zero.
equation r3.ls(cx=r, per=r) inv c value capital
freeze(t4) r3.ranhaus
call celltext("t4", 7, 1, "Cross-section random")
call cellnear("t4", 7, 3, 0, 0)
call cellnear("t4", 7, 5, 1, 0)
call celltext("t4", 8, 1, "Period random")
call celltext("t4", 9, 1, "Cross-section and period random")
call tablehas("t4", "* Cross-section test variance is invalid. Hausman statistic set to zero.")
call tablehas("t4", "** WARNING: estimated period random effects variance is zero.")
call tablehas("t4", "Cross-section and period random effects test equation:")

' Cross-section weights kept with the equation: the restricted fit reuses
' them (ITER=NONE) instead of stopping for want of weights.
equation w1.ls(cx=f, wgt=cxdiag, keepwgts) inv c value capital
freeze(t5) w1.fixedtest
call celltext("t5", 7, 1, "Cross-section F")
call celltext("t5", 7, 4, "(9,188)")
call tablehas("t5", "Cross-section fixed effects test equation:")

' The views' refusals.
call fails("r1.fixedtest", "Test requires equation estimated with fixed effects")
call fails("f1.ranhaus", "Test requires equation estimated with random effects")
equation iv.tsls(cx=f) inv c value @ c capital value(-1)
call fails("iv.fixedtest", "Not available with this estimation method")
equation none.ls inv c value capital
call fails("none.fixedtest", "Test requires equation estimated with fixed effects")

' A regressor constant within each firm drops out of the fixed-effects
' counterpart, which leaves nothing to compare.
series firmsize = firm * 10
equation r2.ls(cx=r) inv c firmsize
call fails("r2.ranhaus", "Insufficient number of common coefficients to test")

pagecreate(page=plain) u 30
series x = @obsnum
series y = 2 * x + @sin(x)
equation ordinary.ls y c x
' Off a panel page the tests say that they need a panel equation.
%panelonly = "Panel effects views and tests are available only for equations estimated in a workfile with a panel structure"
call fails("ordinary.fixedtest", %panelonly)
call fails("ordinary.ranhaus", %panelonly)
