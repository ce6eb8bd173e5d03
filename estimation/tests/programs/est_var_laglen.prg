' LAGLEN: the criteria up to 8 lags against statsmodels' select_order and
' numpy's LR and log likelihood (make_var_tests_statsmodels.py), with and
' without a constant; the saved vector and matrix, the marks and the notes of
' the table, and the errors of a VEC, a lag too long for the sample and lag 0.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_tests_reference

var v1.ls 1 2 dlgdp dlcons dlinv
freeze(t1) v1.laglen(8, vsave=sel, msave=crit)
call within("rows of crit", @rows(crit), 10, 0)
call within("columns of crit", @columns(crit), 6, 0)
for !p = 0 to 8
  call within("LogL " + @str(!p), crit(!p + 1, 1), sel_logl{!p}, 1e-10)
  call within("FPE " + @str(!p), crit(!p + 1, 3), sel_fpe{!p}, 1e-8)
  call within("AIC " + @str(!p), crit(!p + 1, 4), sel_aic{!p}, 1e-10)
  call within("SC " + @str(!p), crit(!p + 1, 5), sel_sc{!p}, 1e-10)
  call within("HQ " + @str(!p), crit(!p + 1, 6), sel_hq{!p}, 1e-10)
  if !p > 0 then
    call within("LR " + @str(!p), crit(!p + 1, 2), sel_lr{!p}, 1e-8)
  endif
next
if not @isna(crit(1, 2)) or not @isna(crit(10, 1)) then
  call fail("the first LR cell and the selection row's LogL are NA")
endif
call within("FPE order", sel(2), sel_sel_fpe, 0)
call within("AIC order", sel(3), sel_sel_aic, 0)
call within("SC order", sel(4), sel_sel_sc, 0)
call within("HQ order", sel(5), sel_sel_hq, 0)
' The LR order: the first test, coming down from 8, at the 5% level.
!lr = 0
for !p = 8 to 1 step -1
  if !lr = 0 and @chisq(crit(!p + 1, 2), 9) < 0.05 then
    !lr = !p
  endif
next
call within("LR order", sel(1), !lr, 0)
call within("vector length", @rows(sel), 5, 0)
if sel.@description <> "Created by v1.laglen(8)" or crit.@description <> "Created by v1.laglen(8)" then
  call fail("the saved objects are described [" + sel.@description + "] and [" + crit.@description + "]")
endif

call celltext(t1, 1, 1, "VAR Lag Order Selection Criteria")
call celltext(t1, 2, 1, "Endogenous variables: DLGDP DLCONS DLINV")
call celltext(t1, 3, 1, "Exogenous variables: C")
' Find the heading row, then check the rows below it.
!h = 0
for !r = 1 to 12
  if @trim(t1(!r, 1)) = "Lag" and @trim(t1(!r, 4)) = "FPE" then
    !h = !r
  endif
next
if !h = 0 then
  call fail("no heading row")
endif
call celltext(t1, !h + 2, 1, "0")
call celltext(t1, !h + 2, 3, "NA")
call cellnear(t1, !h + 3, 2, sel_logl1, 1e-3)
' Every criterion marks its order with "*".
for !c = 4 to 7
  %cell = @trim(t1(!h + 2 + sel(!c - 2), !c))
  if @len(@right(%cell, 1)) <> @len("*") or @right(%cell, 1) <> "*" then
    call fail("column " + @str(!c) + " shows [" + %cell + "] on its order")
  endif
next
call celltext(t1, !h + 12, 1, "* indicates lag order selected by the criterion")
call celltext(t1, !h + 17, 1, "HQ: Hannan-Quinn information criterion")

' Without a constant the orders run from 1 and the first LR cell is "NA".
var vn.ls 1 2 dlgdp dlcons dlinv @
freeze(tn) vn.laglen(6, msave=critn)
call within("rows without a constant", @rows(critn), 7, 0)
for !p = 1 to 6
  call within("no constant: AIC " + @str(!p), critn(!p, 4), seln_aic{!p}, 1e-10)
  call within("no constant: LogL " + @str(!p), critn(!p, 1), seln_logl{!p}, 1e-10)
  if !p > 1 then
    call within("no constant: LR " + @str(!p), critn(!p, 2), seln_lr{!p}, 1e-8)
  endif
next
call within("no constant: FPE order", critn(7, 3), seln_sel_fpe, 0)
call within("no constant: SC order", critn(7, 5), seln_sel_sc, 0)
call celltext(tn, !h + 2, 1, "1")
call celltext(tn, !h + 2, 3, "NA")

var vc.ec(c, 1) 1 2 gdp cons
call fails("vc.laglen(4)", "only for unrestricted VARs")
call fails("v1.laglen(100)", "for specified maximum lag length")
call fails("v1.laglen(0)", "must be a positive integer")
call fails("v1.laglen(4, vsave=dlgdp)", "already exists")
var vu
call fails("vu.laglen(4)", "not valid")
