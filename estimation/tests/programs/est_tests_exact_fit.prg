' The tests of an equation refuse the data on which their statistics are
' ratios of rounding errors: an equation that fits its data exactly and one
' of a constant dependent variable. Each test word stops with the message
' of data without variance while the program goes on, leaving no table.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 1960q1 1979q4
series x = @sin(@trend) + @trend / 10
series z = @cos(3 * @trend)
series f = @mod(@trend, 2)
series yexact = 1 + 2 * x - 0.5 * z
series yconst = 3
equation eqexact.ls yexact c x z
equation eqconst.ls yconst c x z
%zero = "Data have zero variance in the residuals"
for %e eqexact eqconst
  call fails("freeze(t1) " + %e + ".auto(2)", %zero)
  call fails("freeze(t2) " + %e + ".archtest(1)", %zero)
  call fails("freeze(t3) " + %e + ".white", %zero)
  call fails("freeze(t4) " + %e + ".hettest(type=bpg)", %zero)
  call fails("freeze(t5) " + %e + ".hettest(type=harvey)", %zero)
  call fails("freeze(t6) " + %e + ".hettest(type=glejser)", %zero)
  call fails("freeze(t7) " + %e + ".reset(1)", %zero)
  call fails("freeze(t8) " + %e + ".testadd f", %zero)
  call fails("freeze(t9) " + %e + ".testdrop z", %zero)
  call fails("freeze(t10) " + %e + ".chow 1970q1", %zero)
  call fails("freeze(t11) " + %e + ".chowforecast 1975q1", %zero)
  call fails("freeze(t12) " + %e + ".facbreak f", %zero)
  call fails("freeze(t13) " + %e + ".ubreak", %zero)
  call fails("freeze(t14) " + %e + ".ubreak(method=seq)", %zero)
  call fails("freeze(t15) " + %e + ".ubreak(method=global)", %zero)
  call fails("freeze(t16) " + %e + ".ubreak(method=ic)", %zero)
  call fails("freeze(t17) " + %e + ".rls(r)", %zero)
  call fails("freeze(t20) " + %e + ".coint", %zero)
  call fails("freeze(t21) " + %e + ".coint(method=po)", %zero)
  call fails("freeze(t22) " + %e + ".wald c(2) = 0", %zero)
next
for !i = 1 to 22
  if @isobject("t" + @str(!i)) then
    call fail("a refused test left table t" + @str(!i))
  endif
next

' Data near the overflow bound: the sums are taken in units of the largest
' value, so an exact fit is still refused and a fit that is not runs.
series ybig = yexact * 1e155
equation eqbig.ls ybig c x z
call fails("freeze(t18) eqbig.auto(1)", %zero)
series ynear = (yexact + 0.1 * @cos(5 * @trend)) * 1e155
equation eqnear.ls ynear c x z
freeze(t19) eqnear.auto(1)
if not @isobject("t19") then
  call fail("the tests of data near the overflow bound")
endif
