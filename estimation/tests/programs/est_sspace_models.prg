' State-space models beside the local level, each at fixed matrices against
' statsmodels' MLEModel with the same initialisation (the reference script
' data/make_sspace_reference.py): a local linear trend (two diffuse
' states), an AR(2) plus noise (the stationary covariance of the Stein
' equation), a regression with random-walk coefficients (matrices that vary
' with an exogenous series) and the Nile with twenty missing years.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _sspace_checks
wfcreate u 100
include _sspace_reference
mtos(ref_nile_data, nile)

sspace llt
llt.append @signal nile = lev + [var = 15000]
llt.append @state lev = lev(-1) + slope(-1) + [var = 1000]
llt.append @state slope = slope(-1) + [var = 10]
call within("local linear trend log likelihood", llt.@logl, ref_llt_ll, 1e-8)
freeze(lo) llt.output
if @val(lo(15, 2)) <> 2 then
  call fail("the local linear trend shows " + lo(15, 2) + " diffuse priors")
endif
for %t 1 2 3 50 100
  call ss_at("llt", "llt", @val(%t), 2, ref_llt_ndiffuse)
next

' Two states with the stationary initialisation.
smpl 1 80
mtos(ref_ar_data, yar)
sspace ar2
ar2.append @signal yar = s1 + [var = 0.5]
ar2.append @state s1 = 0.6*s1(-1) + 0.25*s2(-1) + [var = 1]
ar2.append @state s2 = s1(-1)
call within("AR(2) plus noise log likelihood", ar2.@logl, ref_ar_ll, 1e-8)
for %t 1 2 41 80
  call ss_at("ar2", "ar", @val(%t), 2, 0)
next

' The coefficients of a regression as random walks.
mtos(ref_tv_x, xtv)
mtos(ref_tv_y, ytv)
sspace tv
tv.append @signal ytv = b1 + b2*xtv + [var = 0.3]
tv.append @state b1 = b1(-1) + [var = 0.01]
tv.append @state b2 = b2(-1) + [var = 0.002]
call within("time-varying regression log likelihood", tv.@logl, ref_tv_ll, 1e-8)
for %t 1 2 3 41 80
  call ss_at("tv", "tv", @val(%t), 2, ref_tv_ndiffuse)
next

' Missing signals have no update and no likelihood term.
smpl @all
series gap = nile
smpl 21 30 81 90
gap = na
smpl @all
sspace gapped
gapped.append @signal gap = level + [var = 15099]
gapped.append @state level = level(-1) + [var = 1469.1]
call within("log likelihood with missing years", gapped.@logl, ref_gap_ll, 1e-8)
matrix gs = gapped.@sm_state
matrix gv = gapped.@sm_statecov
matrix gc = gapped.@curr_state
for !t = 1 to 100
  call within("smoothed level " + @str(!t), gs(!t, 1), ref_gap_sm_state(!t), 1e-8)
  call within("its variance " + @str(!t), gv(!t, 1), ref_gap_sm_statecov(!t), 1e-8)
  call within("filtered level " + @str(!t), gc(!t, 1), ref_gap_curr_state(!t), 1e-8)
next
freeze(go) gapped.output
if @len(go(5, 1)) <> @len("Valid observations: 80") or go(5, 1) <> "Valid observations: 80" then
  call fail("the output with missing years reads " + go(5, 1))
endif

' Two signals with correlated errors, each missing at times: the observed
' ones update component by component after the errors' covariance is made
' diagonal.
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
call within("two signals' log likelihood", bi.@logl, ref_bi_ll, 1e-8)
if bi.@neqn <> 2 then
  call fail("the two signals count " + @str(bi.@neqn))
endif
matrix bs = bi.@sm_state
matrix bc = bi.@sm_statecov
matrix bf = bi.@curr_state
matrix br = bi.@sm_r
matrix bn = bi.@sm_n
matrix be = bi.@sm_signalerr
matrix bp = bi.@pred_err
for !t = 1 to 40
  %t = @str(!t)
  call within("two signals' smoothed level " + %t, bs(!t, 1), ref_bi_ss(!t), 1e-8)
  call within("its variance " + %t, bc(!t, 1), ref_bi_sc(!t), 1e-8)
  call within("filtered level " + %t, bf(!t, 1), ref_bi_cs(!t), 1e-8)
  call within("r " + %t, br(!t, 1), ref_bi_r(!t), 1e-8)
  call within("N " + %t, bn(!t, 1), ref_bi_n(!t), 1e-8)
  ' In the diffuse first period statsmodels' second disturbance is not
  ' y2 - 1 - 2 times its own smoothed level; the identity holds here.
  if not @isna(ref_bi_se1(!t)) then
    call within("first signal's disturbance " + %t, be(!t, 1), y1(!t) - bs(!t, 1), 1e-8)
  endif
  if not @isna(ref_bi_se1(!t)) and !t > ref_bi_ndiffuse then
    call within("first signal's disturbance " + %t, be(!t, 1), ref_bi_se1(!t), 1e-8)
  endif
  if not @isna(ref_bi_se2(!t)) then
    call within("second signal's disturbance " + %t, be(!t, 2), y2(!t) - 1 - 2 * bs(!t, 1), 1e-8)
  endif
  if not @isna(ref_bi_se2(!t)) and !t > ref_bi_ndiffuse then
    call within("second signal's disturbance " + %t, be(!t, 2), ref_bi_se2(!t), 1e-8)
  endif
  ' Its prediction errors too are statsmodels' in the coordinates of its
  ' univariate steps there; ours is y2 - 1 from the prior mean 0.
  if not @isna(ref_bi_se2(!t)) and !t > ref_bi_ndiffuse then
    call within("second signal's prediction error " + %t, bp(!t, 2), ref_bi_pe2(!t), 1e-8)
  endif
  if !t = 1 then
    call within("second signal's first prediction error", bp(1, 2), y2(1) - 1, 1e-12)
  endif
  if @isna(ref_bi_se2(!t)) then
    if not @isna(bp(!t, 2)) then
      call fail("a missing signal has a prediction error at " + %t)
    endif
  endif
next

' A level (diffuse) with AR(1) noise (stationary): each state takes its own
' initialisation, the AR state its unconditional variance 5000 / (1 - 0.36).
smpl @all
sspace mixed
mixed.append @signal nile = lev + ar + [var = 8000]
mixed.append @state lev = lev(-1) + [var = 1000]
mixed.append @state ar = 0.6*ar(-1) + [var = 5000]
call within("mixed initialisation's log likelihood", mixed.@logl, ref_mix_ll, 1e-8)
sym mp1 = mixed.@pred_statecov(1)
call within("the AR state's prior variance", mp1(2, 2), ref_mix_pc22_1, 1e-10)
if not @isna(mp1(1, 1)) then
  call fail("the diffuse level has a finite prior variance")
endif
matrix ms = mixed.@sm_state
matrix mc = mixed.@sm_statecov
for !t = 1 to 100
  call within("smoothed level " + @str(!t), ms(!t, 1), ref_mix_ss1(!t), 1e-8)
  call within("smoothed AR state " + @str(!t), ms(!t, 2), ref_mix_ss2(!t), 1e-8)
  call within("its variance " + @str(!t), mc(!t, 3), ref_mix_sc22(!t), 1e-8)
next
freeze(mi) mixed.stateinit
' The mixed prior by state (the title is the table's own, not a cell): the
' level diffuse, NA; the AR state stationary, 5000 / (1 - 0.6^2).
call celltext(mi, 1, 3, "LEV")
call celltext(mi, 1, 4, "AR")
call celltext(mi, 2, 3, "NA")
call cellnear(mi, 3, 4, 5000 / (1 - 0.36), 1e-3)
call cellnear(mi, 2, 4, 0, 0)
