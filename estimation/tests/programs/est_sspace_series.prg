' The state-space object's series: MAKESIGNALS and MAKESTATES of the T=
' kinds, FORECAST by its three methods from the filtered or smoothed state
' with standard errors, and the state vector views, on the Nile local level at Durbin and Koopman's
' published estimates, against statsmodels (data/make_sspace_reference.py:
' the filter and smoother of the whole sample, get_forecast from 1871-1960,
' the recursion from smoothed_state at 1960 and standardized_forecasts_error).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _nile_reference
include _sspace_reference
sspace fixed
fixed.append @signal nile = level + [var = 15099]
fixed.append @state level = level(-1) + [var = 1469.1]

' States: filtered with a prefix, smoothed by default under their own name.
fixed.makestates(t=filt) f_*
fixed.makestates level_s
fixed.makestates
fixed.makesignals(t=stdresid) sr
fixed.makesignals
for !t = 1 to 100
  call within("filtered level " + @str(!t), f_level(!t), ref_nile_curr_state(!t), 1e-8)
  call within("smoothed level " + @str(!t), level_s(!t), ref_nile_sm_state(!t), 1e-8)
  call within("smoothed level by default " + @str(!t), level(!t), ref_nile_sm_state(!t), 1e-8)
  call within("predicted signal by default " + @str(!t), nilef(!t), ref_nile_pred_state(!t), 1e-8)
  if !t > 1 then
    call within("standardised prediction error " + @str(!t), sr(!t), ref_nile_stdresid(!t), 1e-8)
  endif
next
if not @isna(sr(1)) then
  call fail("the diffuse first period has a standardised prediction error")
endif

' FORECAST: ten years from 1871-1960, n-step by default.
smpl 1871 1960
fixed.forecast(se) 1961 1970 @ nf lf
smpl @all
for !h = 1 to 10
  !t = 90 + !h
  call within("forecast " + @str(!h), nf(!t), ref_nile_fc(!h), 1e-8)
  call within("its standard error " + @str(!h), nf_se(!t), ref_nile_fc_se(!h), 1e-8)
  call within("state forecast " + @str(!h), lf(!t), ref_nile_fc(!h), 1e-8)
next
if not @isna(nf(90)) then
  call fail("the forecast wrote before its sample")
endif
' I=S: n-step from the smoothed state at 1960 of the whole sample; the
' standard errors under SE= names, given one by one or as a prefix.
fixed.forecast(i=s, se=sn sl) 1961 1970 @ sfn sfl
fixed.forecast(i=f, se=e_*) 1961 1970 @ pn
for !h = 1 to 10
  !t = 90 + !h
  call within("forecast from the smoothed state " + @str(!h), sfn(!t), ref_nile_fcs(!h), 1e-8)
  call within("state forecast from it " + @str(!h), sfl(!t), ref_nile_fcs(!h), 1e-8)
  call within("its signal's standard error " + @str(!h), sn(!t), ref_nile_fcs_se(!h), 1e-8)
  call within("its state's standard error " + @str(!h), sl(!t), ref_nile_fcs_state_se(!h), 1e-8)
  call within("forecast under a prefix of S.E. names " + @str(!h), e_pn(!t), ref_nile_fc_se(!h), 1e-8)
  call within("forecast from the filtered state " + @str(!h), pn(!t), ref_nile_fc(!h), 1e-8)
next
if @isobject("sfn_se") or @isobject("pn_se") then
  call fail("SE= names also saved name_SE")
endif
call fails("fixed.forecast(i=x) 1961 1970 @ d1", "Illegal specification")
call fails("fixed.forecast(se=d1) 1961 1970 @ d1", "Duplicate name found")
' One step ahead: the filter's predictions; smoothed: the smoother's.
fixed.forecast(m=1) 1961 1970 @ n1
fixed.forecast(m=s) 1961 1970 @ ns
for !t = 91 to 100
  call within("one-step prediction " + @str(!t), n1(!t), ref_nile_pred_state(!t), 1e-8)
  call within("smoothed signal " + @str(!t), ns(!t), ref_nile_sm_state(!t), 1e-8)
next

' The final state is the filtered level at 1970; the prior is diffuse.
freeze(fin) fixed.statefinal
call within("final state", @val(fin(2, 2)), ref_nile_curr_state(100), 1e-6)
call within("final variance", @val(fin(2, 3)), ref_nile_curr_statecov(100), 1e-6)
freeze(ini) fixed.stateinit
' The views' tables: the mean, then the covariances, by state (their titles
' are the tables' own, not cells); the diffuse prior's variance is NA.
call celltext(fin, 1, 2, "Mean")
call celltext(fin, 1, 3, "LEVEL")
call celltext(fin, 2, 1, "LEVEL")
call celltext(ini, 1, 2, "Mean")
call celltext(ini, 2, 1, "LEVEL")
call celltext(ini, 2, 3, "NA")

' The likely mistakes, each with its message.
table tb
call fails("fixed.makestates(t=xyz) a1", "Illegal specification")
call fails("fixed.makestates(t=resid) a1", "Illegal specification")
call fails("fixed.makestates a1 a2", "Illegal specification")
call fails("fixed.forecast 1961 1970 @ d1 d1", "Duplicate name found")
call fails("fixed.makesignals x(-1)", "not allowed")
call fails("fixed.makesignals tb", "already exists")
series w = 1
smpl 1871 1965
series w = na
smpl @all
sspace withx
withx.append @signal nile = level + 10*w + [var = 15099]
withx.append @state level = level(-1) + [var = 1469.1]
smpl 1871 1960
call fails("withx.forecast 1961 1970 @ wf", "Insufficient number of observations")
smpl @all

' The graphs: a member per state or signal with its +/- 2 S.E. bounds, and
' the standardised prediction errors; each freezes into a graph object.
freeze(gs) fixed.stategraphs(filt)
freeze(gsig) fixed.signalgraphs
freeze(gres) fixed.resids
if not @isobject("gs") or not @isobject("gsig") or not @isobject("gres") then
  call fail("the state-space graphs made no graph objects")
endif
if gs.@type <> "GRAPH" or gres.@type <> "GRAPH" then
  call fail("the state graphs froze into " + gs.@type)
endif
