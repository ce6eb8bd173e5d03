' TESTLAGS and TESTEXOG: the Wald statistics of the VAR(2) against statsmodels'
' test_causality, OLS wald_test and VAR cov_params
' (make_var_tests_statsmodels.py); the tables and saved matrices; a lag list
' with a gap; a VEC's "DLag " rows; the errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_tests_reference

var v1.ls 1 2 dlgdp dlcons dlinv
freeze(tl) v1.testlags(name=lx)
for !e = 1 to 3
  for !q = 1 to 2
    call within("lag " + @str(!q) + " in equation " + @str(!e), lx(!q, !e), lx_{!q}_{!e}, 1e-9)
  next
next
call within("joint lag 1", lx(1, 4), lx_1_joint, 1e-9)
call within("joint lag 2", lx(2, 4), lx_2_joint, 1e-9)
if @len(lx.@description) <> @len("Created by v1.testlags(name = LX)") or lx.@description <> "Created by v1.testlags(name = LX)" then
  call fail("the lag statistics are described [" + lx.@description + "]")
endif
call celltext(tl, 1, 1, "VAR Lag Exclusion Wald Tests")
!h = 0
for !r = 1 to 12
  if @trim(tl(!r, 5)) = "Joint" then
    !h = !r
  endif
next
call celltext(tl, !h, 2, "DLGDP")
call celltext(tl, !h + 2, 1, "Lag 1")
call cellnear(tl, !h + 2, 5, lx_1_joint, 1e-3)
%p = @trim(tl(!h + 6, 5))
if @left(%p, 1) <> "[" or @right(%p, 1) <> "]" then
  call fail("the joint p-value of lag 2 shows [" + %p + "]")
endif
call within("joint p-value of lag 2", @val(@mid(%p, 2, @len(%p) - 2)), @chisq(lx_2_joint, 9), 1e-4)
call celltext(tl, !h + 5, 1, "Lag 2")
call celltext(tl, !h + 9, 1, "df")
call celltext(tl, !h + 9, 2, "3")
call celltext(tl, !h + 9, 5, "9")

freeze(tg) v1.testexog(save=gr)
for !e = 1 to 3
  for !j = 1 to 3
    call within("variable " + @str(!j) + " in equation " + @str(!e), gr(!j, !e), gr_{!e}_{!j}, 1e-9)
  next
  call within("all others in equation " + @str(!e), gr(4, !e), gr_all_{!e}, 1e-9)
next
call celltext(tg, 1, 1, "VAR Granger Causality/Block Exogeneity Wald Tests")
!h = 0
for !r = 1 to 12
  if @trim(tg(!r, 1)) = "Dependent variable: DLGDP" then
    !h = !r
  endif
next
call celltext(tg, !h + 4, 1, "DLCONS")
call cellnear(tg, !h + 4, 2, gr_1_2, 1e-3)
call celltext(tg, !h + 4, 3, "2")
call cellnear(tg, !h + 4, 4, @chisq(gr_1_2, 2), 1e-4)
call celltext(tg, !h + 7, 1, "All")
call celltext(tg, !h + 7, 3, "4")
call cellnear(tg, !h + 7, 2, gr_all_1, 1e-3)

' Lags 1 and 4: two lag rows labelled 1 and 4, Granger with 2 degrees of freedom.
var v4.ls 1 1 4 4 dlgdp dlcons dlinv
freeze(t4) v4.testlags
!h = 0
for !r = 1 to 12
  if @trim(t4(!r, 1)) = "Lag 1" then
    !h = !r
  endif
next
call celltext(t4, !h + 3, 1, "Lag 4")
freeze(t4g) v4.testexog
call celltext(t4g, !h + 1, 3, "2")

' A VEC tests its lagged differences.
var vc.ec(c, 1) 1 2 gdp cons
freeze(tc) vc.testlags(name=lxc)
call celltext(tc, 1, 1, "VEC Lag Exclusion Wald Tests")
!h = 0
for !r = 1 to 12
  if @trim(tc(!r, 1)) = "DLag 1" then
    !h = !r
  endif
next
if !h = 0 then
  call fail("the VEC table has no DLag 1 row")
endif
call within("rows of lxc", @rows(lxc), 2, 0)

var v0.ls 0 0 dlgdp dlcons
call fails("v0.testlags", "requires at least one lag")
call fails("v1.testexog(name=dlgdp)", "already exists")
var vu
call fails("vu.testlags", "not valid")
