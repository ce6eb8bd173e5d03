' The residual-based cointegration tests of a group (COINT with METHOD=EG
' or PO): each member regressed on the others and a constant, its
' residuals tested for a unit root. The statistics are checked against the
' same regressions run by LS and the Phillips-Perron corrections computed
' here from their residuals; a group of one series and an option value
' that does not read are refused.
include ../../../data/tests/programs/_view_checks
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
series x = 0
smpl 2 100
x = x(-1) + @sin(0.37 * @obsnum ^ 2)
smpl @all
series y = 2 * x + @cos(0.71 * @obsnum ^ 2)
group g y x

' Engle-Granger with one lag: tau is the t-statistic of E(-1), z is
' T rho / (1 - gamma)
freeze(eg) g.coint(method=eg, lag=1)
call celltext(eg, 11, 1, "Y")
equation cr.ls y c x
series e = resid
equation adf.ls d(e) e(-1) d(e(-1))
call cellnear(eg, 11, 2, adf.@tstats(1), 1e-4)
call cellnear(eg, 11, 4, 98 * adf.@coefs(1) / (1 - adf.@coefs(2)), 1e-3)
!p = @val(eg(11, 3))
if @isna(!p) or !p < 0 or !p >= 0.05 then
  call fail("the tau probability of a cointegrated pair is " + eg(11, 3))
endif
' the second row regresses X on Y
equation cr2.ls x c y
series e2 = resid
equation adf2.ls d(e2) e2(-1) d(e2(-1))
call cellnear(eg, 12, 2, adf2.@tstats(1), 1e-4)

' Phillips-Ouliaris with bandwidth 3: the corrections of the first-order
' regression from its residuals' Bartlett long-run variance, lag j weighted
' by 1 - j/3 as the long-run covariances of COINTREG and LRCOV weigh it
freeze(po) g.coint(method=po, bw=3)
call celltext(po, 7, 1, "Long-run variance: Bartlett kernel, bandwidth = 3 (weights 1 - j/3)")
equation ar1.ls d(e) e(-1)
series u = resid
!t = ar1.@regobs
!g0 = @sum(u * u) / !t
!g1 = @sum(u * u(-1)) / !t
!g2 = @sum(u * u(-2)) / !t
!f0 = !g0 + 2 * (2 / 3) * !g1 + 2 * (1 / 3) * !g2
!s2 = ar1.@ssr / (!t - 1)
!se = ar1.@stderrs(1)
!rho = ar1.@coefs(1)
!tau = !rho / !se * @sqrt(!g0 / !f0) - (!f0 - !g0) * !t * !se / (2 * @sqrt(!f0) * @sqrt(!s2))
!z = !t * !rho - (!t * !se) ^ 2 * (!f0 - !g0) / (2 * !s2)
call cellnear(po, 11, 2, !tau, 1e-4)
call cellnear(po, 11, 4, !z, 1e-3)
' the intermediate results show the bandwidth of the heading, for each
' member
!found = 0
for !r = 12 to 24
  if po(!r, 1) = "Bandwidth" then
    !found = 1
    call cellnear(po, !r, 2, 3, 0)
    call cellnear(po, !r, 3, 3, 0)
  endif
next
if !found = 0 then
  call fail("no Bandwidth row in the Phillips-Ouliaris results")
endif

' two walks of unrelated steps are not found cointegrated at 5 per cent
series w = 0
smpl 2 100
w = w(-1) + @cos(1.3 * @obsnum ^ 2)
smpl @all
group gw x w
freeze(nc) gw.coint(method=eg, lag=0)
!p = @val(nc(11, 3))
if @isna(!p) or !p < 0.05 then
  call fail("the tau probability of unrelated walks is " + nc(11, 3))
endif

group g1 y
call fails("g1.coint(method=eg)", "requires 2 series")
call fails("g.coint(method=eg, trend=cubic)", "is an invalid option")
call fails("g.coint(method=hansen)", "Not yet implemented")
