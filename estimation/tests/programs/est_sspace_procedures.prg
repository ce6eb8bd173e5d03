' The state-space object's residual views and groups, and the objects it
' makes: RESIDCOV and RESIDCOR of two correlated signals with missing
' values (the standardised prediction errors of statsmodels' filter,
' data/make_sspace_reference.py), MAKERESIDS and MAKEENDOG, MAKEFILTER (an
' object that filters to the estimated likelihood without estimation) and
' MAKEMODEL (its model solved statically reproduces the one-step predicted
' signals).
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
include _sspace_reference
smpl 1 40
mtos(ref_bi_y1, y1)
mtos(ref_bi_y2, y2)
sspace bi
bi.append @signal y1 = lev + [ename = e1]
bi.append @signal y2 = 1 + 2*lev + [ename = e2]
bi.append @evar var(e1) = 1
bi.append @evar var(e2) = 0.5
bi.append @evar cov(e1, e2) = 0.4
bi.append @state lev = lev(-1) + [var = 0.3]
freeze(rcv) bi.residcov
freeze(rcr) bi.residcor
call within("residual covariance (1,1)", @val(rcv(2, 2)), ref_bi_rcov11, 1e-6)
call within("residual covariance (2,1)", @val(rcv(3, 2)), ref_bi_rcov21, 1e-6)
call within("residual covariance (2,2)", @val(rcv(3, 3)), ref_bi_rcov22, 1e-6)
call within("residual correlation (2,1)", @val(rcr(3, 2)), ref_bi_rcor21, 1e-6)
sym rcm = bi.@residcov
call within("@RESIDCOV (2,1)", rcm(2, 1), ref_bi_rcov21, 1e-10)
if rcr(2, 1) <> "Y1" or rcr(1, 3) <> "Y2" then
  call fail("the residual matrix is labelled " + rcr(2, 1) + " / " + rcr(1, 3))
endif

' MAKERESIDS: the standardised prediction errors in a group.
bi.makeresids(n=gres)
matrix be = bi.@pred_errstd
if gres.@count <> 2 then
  call fail("MAKERESIDS made a group of " + @str(gres.@count))
endif
call within("the first standardised error in the group", y1_stdres(5), be(5, 1), 0)
call within("the second", y2_stdres(10), be(10, 2), 0)
bi.makeresids(n=gnamed) ra rb
call within("a named standardised error", rb(10), be(10, 2), 0)
bi.makeendog(n=gdep)
if gdep.@count <> 2 or gdep.@seriesname(2) <> "Y2" then
  call fail("MAKEENDOG made " + @str(gdep.@count) + " series")
endif

' MAKEFILTER: the estimates in the text; the new object filters to the
' estimated likelihood with no coefficients left.
smpl 1 40
sspace est
est.append @signal y1 = lev + [var = exp(c(1))]
est.append @state lev = lev(-1) + [var = exp(c(2))]
est.append @param c(1) 0 c(2) -1
est.ml(c=1e-8)
est.makefilter k1
call within("the filter's likelihood", k1.@logl, est.@logl, 1e-9)
if k1.@linecount <> 2 then
  call fail("MAKEFILTER wrote " + @str(k1.@linecount) + " lines")
endif
clearerrs
setmaxerrs 2
scalar nocoef = k1.@ncoef
!errs = @errorcount
clearerrs
setmaxerrs 1
if nocoef <> 0 or !errs <> 0 then
  call fail("the filter has " + @str(nocoef) + " coefficients")
endif
' MAKEMODEL: the equations at the estimates without their errors. Solved
' statically over the filtered states (the lags at their actual values),
' each state equation gives c + T a(t-1|t-1), the predicted state, and each
' signal equation d + Z of it: the one-step predicted signal.
smpl 1 80
mtos(ref_ar_data, yar)
sspace arm
arm.append @signal yar = c(4) + s1 + [var = exp(c(1))]
arm.append @state s1 = c(3)*s1(-1) + [var = exp(c(2))]
arm.append @param c(1) -1 c(2) 0 c(3) 0.5 c(4) 0
arm.ml(c=1e-8)
arm.makestates(t=filt)
arm.makesignals(t=pred) yar_pred
arm.makemodel(m1)
' Unrounded (the solver rounds to 7 digits by default).
m1.solveopt(d=s, g=n)
m1.solve
for !t = 2 to 80
  call within("the model's signal at " + @str(!t), yar_0(!t), yar_pred(!t), 1e-8)
next
if c(3) > 0.99 or c(3) < 0.1 then
  call fail("the AR coefficient was estimated at " + @str(c(3)))
endif

' STRUCTURE: the matrices, which of them vary by observation, and with E
' their values there; a regression with random-walk coefficients reads its
' regressor in Z.
smpl 1 80
mtos(ref_tv_x, xtv)
mtos(ref_tv_y, ytv)
sspace tv
tv.append @signal ytv = b1 + b2*xtv + [var = 0.3]
tv.append @state b1 = b1(-1) + [var = 0.01]
tv.append @state b2 = b2(-1) + [var = 0.002]
freeze(st) tv.structure(e) 3
if st(6, 1) <> "Z (signal loadings)" or st(6, 2) <> "1 x 2" or st(6, 3) <> "yes" or st(9, 3) <> "no" then
  call fail("the structure reads " + st(6, 1) + " / " + st(6, 2) + " / " + st(6, 3) + " / " + st(9, 3))
endif
if @len(st(13, 1)) <> @len("Z at 3") or st(13, 1) <> "Z at 3" then
  call fail("the evaluated Z is headed " + st(13, 1))
endif
call within("Z(1, 2) at observation 3", @val(st(14, 3)), xtv(3), 1e-6)
call within("Q(2, 2)", @val(st(32, 3)), 0.002, 1e-9)
' ENDOG: the dependent series by observation.
smpl 1 40
freeze(en) bi.endog
call within("the second dependent at 10", @val(en(11, 3)), y2(10), 1e-6)
if @len(en(1, 2)) <> @len("Y1") or en(1, 2) <> "Y1" then
  call fail("ENDOG is headed " + en(1, 2))
endif
