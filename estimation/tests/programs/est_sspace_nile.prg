' The local level model of the Nile flow, declared, specified line by line,
' estimated and read through its filter and smoother members. The reference
' numbers are statsmodels' (data/make_sspace_reference.py): the maximum of
' UnobservedComponents("llevel") with exact diffuse initialisation in the
' log-variance parameters (Durbin and Koopman's published estimates are
' 15099 and 1469.1), the outer product of numeric scores for the standard
' errors, and the whole filter and smoother at the published estimates.
include ../../../lang/tests/programs/_fn_checks
include _nile_reference
include _sspace_reference
sspace ss1
ss1.append @signal nile = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]
ss1.append @param c(1) 9 c(2) 7
ss1.ml(c=1e-10, m=500)
call within("log variance of the signal", c(1), ref_nile_c1, 1e-5)
call within("log variance of the level", c(2), ref_nile_c2, 1e-5)
call within("variance of the signal", exp(ss1.@coefs(1)), ref_nile_ve, 1e-4)
call within("variance of the level", exp(ss1.@coefs(2)), ref_nile_vu, 1e-4)
call within("log likelihood at the maximum", ss1.@logl, ref_nile_ml_ll, 1e-8)
call within("outer-product s.e. of C(1)", ss1.@stderrs(1), ref_nile_se1, 1e-4)
call within("outer-product s.e. of C(2)", ss1.@stderrs(2), ref_nile_se2, 1e-4)
call within("z-statistic", ss1.@tstats(2), ss1.@coefs(2) / ss1.@stderrs(2), 1e-12)
call within("Akaike", ss1.@aic, (2 * 2 - 2 * ss1.@logl) / 100, 1e-12)
call within("Schwarz", ss1.@sc, (2 * log(100) - 2 * ss1.@logl) / 100, 1e-12)
call within("Hannan-Quinn", ss1.@hq, (2 * 2 * log(log(100)) - 2 * ss1.@logl) / 100, 1e-12)
if ss1.@ncoef <> 2 or ss1.@regobs <> 100 or ss1.@neqn <> 1 then
  call fail("the counts are " + @str(ss1.@ncoef) + ", " + @str(ss1.@regobs) + " and " + @str(ss1.@neqn))
endif
call textscalar("ss1.@command", "ml(c=1e-10, m=500)")
call textscalar("ss1.@options", "c=1e-10, m=500")
call textscalar("ss1.@smpl", "1871 1970")
call textscalar("ss1.@method", "ml")

freeze(out) ss1.output
if out(1, 1) <> "Sspace: SS1" or out(2, 1) <> "Method: Maximum likelihood (Marquardt)" then
  call fail("the output header reads " + out(1, 1) + " / " + out(2, 1))
endif
if @left(out(3, 1), 6) <> "Date: " or out(4, 1) <> "Sample: 1871 1970" or out(5, 1) <> "Included observations: 100" then
  call fail("the date and sample lines read " + out(3, 1) + " / " + out(4, 1) + " / " + out(5, 1))
endif
if @len(@left(out(6, 1), 27)) <> @len("Convergence achieved after ") or @left(out(6, 1), 27) <> "Convergence achieved after " then
  call fail("the convergence line reads " + out(6, 1))
endif
if out(8, 2) <> "Coefficient" or out(8, 4) <> "z-Statistic" or out(10, 1) <> "C(1)" then
  call fail("the coefficient block starts " + out(8, 2) + " / " + out(8, 4) + " / " + out(10, 1))
endif
' The final state is the filtered level at 1970 with its root MSE.
if out(13, 2) <> "Final State" or out(13, 3) <> "Root MSE" or out(15, 1) <> "SV1" then
  call fail("the final state block starts " + out(13, 2) + " / " + out(13, 3) + " / " + out(15, 1))
endif
call within("final state", @val(out(15, 2)), ref_nile_final, 1e-6)
call within("final root MSE", @val(out(15, 3)), ref_nile_final_rmse, 1e-6)
if out(17, 1) <> "Log likelihood" or out(18, 1) <> "Parameters" or out(19, 1) <> "Diffuse priors" then
  call fail("the statistics read " + out(17, 1) + " / " + out(18, 1) + " / " + out(19, 1))
endif
if out(17, 3) <> "    Akaike info criterion" or @val(out(18, 2)) <> 2 or @val(out(19, 2)) <> 1 then
  call fail("the statistics read " + out(17, 3) + " / " + out(18, 2) + " / " + out(19, 2))
endif
' GRADS at the maximum: the scores sum to nearly zero; MAKEGRADS stores
' them by observation (statsmodels' numeric scores of loglikeobs).
freeze(gr) ss1.grads
if gr(1, 1) <> "Gradients of the Objective Function" or gr(3, 1) <> "Sspace: SS1" then
  call fail("the gradient summary reads " + gr(1, 1) + " / " + gr(3, 1))
endif
for !j = 1 to 2
  if @abs(@val(gr(9 + !j, 2))) > 1e-3 then
    call fail("the gradient of C(" + @str(!j) + ") sums to " + gr(9 + !j, 2))
  endif
next
ss1.makegrads(n=gg) g1 g2
call within("score of C(1) at 1872", g1(2), ref_nile_g2_1, 1e-5)
call within("score of C(2) at 1872", g2(2), ref_nile_g2_2, 1e-5)
call within("score of C(1) at 1920", g1(50), ref_nile_g50_1, 1e-5)
call within("score of C(2) at 1920", g2(50), ref_nile_g50_2, 1e-5)
if gg.@count <> 2 then
  call fail("MAKEGRADS made a group of " + @str(gg.@count))
endif
freeze(cv) ss1.coefcov
call within("covariance view", @val(cv(3, 3)), ss1.@stderrs(2)^2, 1e-5)

' A model without coefficients filters at its fixed matrices: the published
' estimates. Each member, whole (a row per observation), against statsmodels.
sspace fixed
fixed.append @signal nile = level + [var = 15099]
fixed.append @state level = level(-1) + [var = 1469.1]
freeze(fo) fixed.output
if @len(fo(2, 1)) <> @len("Method: Filter at fixed matrices") or fo(2, 1) <> "Method: Filter at fixed matrices" then
  call fail("a model without coefficients reads " + fo(2, 1))
endif
call within("log likelihood at the published estimates", fixed.@logl, ref_nile_fixed_ll, 1e-8)
matrix ps = fixed.@pred_state
matrix pc = fixed.@pred_statecov
matrix cs = fixed.@curr_state
matrix cc = fixed.@curr_statecov
matrix pe = fixed.@pred_err
matrix pf = fixed.@pred_errcov
matrix ss = fixed.@sm_state
matrix sc = fixed.@sm_statecov
matrix sr = fixed.@sm_r
matrix sn = fixed.@sm_n
matrix se = fixed.@sm_signalerr
matrix sev = fixed.@sm_signalerrcov
matrix su = fixed.@sm_stateerr
matrix suv = fixed.@sm_stateerrcov
matrix sme = fixed.@sm_e
if @rows(ps) <> 100 or @columns(ps) <> 1 then
  call fail("@pred_state is " + @str(@rows(ps)) + " x " + @str(@columns(ps)))
endif
for !t = 1 to 100
  %t = @str(!t)
  call within("predicted state " + %t, ps(!t, 1), ref_nile_pred_state(!t), 1e-8)
  call within("filtered state " + %t, cs(!t, 1), ref_nile_curr_state(!t), 1e-8)
  call within("filtered variance " + %t, cc(!t, 1), ref_nile_curr_statecov(!t), 1e-8)
  call within("prediction error " + %t, pe(!t, 1), ref_nile_pred_err(!t), 1e-8)
  call within("smoothed state " + %t, ss(!t, 1), ref_nile_sm_state(!t), 1e-8)
  call within("smoothed variance " + %t, sc(!t, 1), ref_nile_sm_statecov(!t), 1e-8)
  call within("r " + %t, sr(!t, 1), ref_nile_sm_r(!t), 1e-8)
  call within("N " + %t, sn(!t, 1), ref_nile_sm_n(!t), 1e-8)
  call within("smoothed signal disturbance " + %t, se(!t, 1), ref_nile_sm_signalerr(!t), 1e-8)
  call within("its variance " + %t, sev(!t, 1), ref_nile_sm_signalerrcov(!t), 1e-8)
  if !t > 1 then
    ' The diffuse first period has no finite predicted variance, and no
    ' transition enters it.
    call within("predicted variance " + %t, pc(!t, 1), ref_nile_pred_statecov(!t), 1e-8)
    call within("prediction error variance " + %t, pf(!t, 1), ref_nile_pred_errcov(!t), 1e-8)
    call within("smoothed level disturbance " + %t, su(!t, 1), ref_nile_sm_stateerr(!t - 1), 1e-8)
    call within("its variance " + %t, suv(!t, 1), ref_nile_sm_stateerrcov(!t - 1), 1e-8)
    call within("smoothing error " + %t, sme(!t, 1), ref_nile_sm_e(!t), 1e-8)
  endif
next
if not @isna(pc(1, 1)) or not @isna(su(1, 1)) then
  call fail("the first period's diffuse variance or its disturbance is not NA")
endif

' By observation: a date or an index into the sample.
vector a1900 = fixed.@sm_state("1900")
call within("smoothed state at 1900", a1900(1), ref_nile_sm_state(30), 1e-8)
vector a30 = fixed.@sm_state(30)
call within("smoothed state at index 30", a30(1), ref_nile_sm_state(30), 1e-8)
sym v30 = fixed.@sm_statecov(30)
call within("smoothed variance at index 30", v30(1, 1), ref_nile_sm_statecov(30), 1e-8)
vector d30 = fixed.@sm_deriv(30)
call within("the score at 30 is r of 29", d30(1), ref_nile_sm_r(29), 1e-8)
vector sd30 = fixed.@pred_errstd(30)
call within("standardised prediction error", sd30(1), ref_nile_pred_err(30) / @sqrt(ref_nile_pred_errcov(30)), 1e-8)
vector sig30 = fixed.@sm_signal(30)
call within("smoothed signal", sig30(1), ref_nile_sm_state(30), 1e-8)
vector g30 = fixed.@curr_err(30)
call within("updated signal error", g30(1), nile(30) - ref_nile_curr_state(30), 1e-8)
matrix k30 = fixed.@curr_gain(30)
call within("gain", k30(1, 1), ref_nile_pred_statecov(30) / ref_nile_pred_errcov(30), 1e-8)
vector ke30 = fixed.@pred_stateerr(30)
call within("gain-weighted error", ke30(1), ref_nile_curr_state(30) - ref_nile_pred_state(30), 1e-8)

' WALD: one restriction, chi-square ((c(2) - 7) / se)^2.
freeze(w) ss1.wald c(2)=7
call within("Wald chi-square", @val(w(7, 2)), ((ss1.@coefs(2) - 7) / ss1.@stderrs(2)) ^ 2, 1e-6)
freeze(el) ss1.cellipse c(1), c(2)
if not @isobject("el") then
  call fail("the ellipse view made no graph")
endif

' B: the same outer product with the step search reaches the same maximum.
c(1) = 9
c(2) = 7
ss1.ml(b, c=1e-10, m=500)
freeze(ob) ss1.output
if @len(ob(2, 1)) <> @len("Method: Maximum likelihood (BHHH)") or ob(2, 1) <> "Method: Maximum likelihood (BHHH)" then
  call fail("BHHH reads " + ob(2, 1))
endif
call within("BHHH C(1)", ss1.@coefs(1), ref_nile_c1, 1e-5)
call within("BHHH C(2)", ss1.@coefs(2), ref_nile_c2, 1e-5)

' UPDATECOEF puts the estimates back into C after it changed.
c = 0
ss1.updatecoef
call within("UPDATECOEF C(2)", c(2), ss1.@coefs(2), 0)

' The estimated object saves and reopens with its results and its labels.
ss1.label(d) Nile local level
ss1.label(r) Durbin and Koopman, chapter 2
scalar before_ll = ss1.@logl
scalar before_se2 = ss1.@stderrs(2)
vector before_state = ss1.@sm_state(30)
freeze(before) ss1.output
wfsave sspacesaved
wfclose
wfopen sspacesaved
call within("reopened log likelihood", ss1.@logl, before_ll, 0)
call within("reopened s.e. of C(2)", ss1.@stderrs(2), before_se2, 0)
vector after_state = ss1.@sm_state(30)
call within("reopened smoothed state", after_state(1), before_state(1), 0)
call textscalar("ss1.@command", "ml(b, c=1e-10, m=500)")
call textscalar("ss1.@description", "Nile local level")
call textscalar("ss1.@remarks", "Durbin and Koopman, chapter 2")
freeze(after) ss1.output
for !r = 1 to 19
  for !c = 1 to 5
    if !r <> 3 and after(!r, !c) <> before(!r, !c) then
      call fail("the reopened output differs at " + @str(!r) + ", " + @str(!c) + ": " + after(!r, !c))
    endif
  next
next

' APPEND changes the specification and drops the estimates.
ss1.append @param c(1) 9.5
if ss1.@linecount <> 4 then
  call fail("the text has " + @str(ss1.@linecount) + " lines")
endif
clearerrs
setmaxerrs 2
scalar dropped = ss1.@logl
if @errorcount <> 1 then
  call fail("the estimates survived APPEND")
endif
clearerrs
setmaxerrs 1
