' State-space models beside the local level, each at fixed matrices against
' statsmodels' MLEModel with the same initialisation (the reference script
' data/make_sspace_reference.py): a local linear trend (two diffuse
' states), an AR(2) plus noise (the stationary covariance of the Stein
' equation), a regression with random-walk coefficients (matrices that vary
' with an exogenous series) and the Nile with twenty missing years.
include ../../../lang/tests/programs/_fn_checks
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
if go(5, 1) <> "Valid observations: 80" then
  call fail("the output with missing years reads " + go(5, 1))
endif
