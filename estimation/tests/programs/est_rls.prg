' Recursive least squares of a least-squares equation on the fixture of
' make_rls_reference.R: each view with option S, its saved series read back
' against the references (strucchange::recresid for the recursive residuals,
' lm fits on the leading blocks for their standard errors, the recursive
' coefficients and the one-step and N-step Chow forecast probabilities,
' cumsum(w)/s checked against efp(type = "Rec-CUSUM") for the CUSUM), the
' letter forms of TEST, several letters at once, FREEZE of each graph and
' the frozen graph kept in a saved workfile.
include ../../../lang/tests/programs/_fn_checks
include _rls_checks
include _rls_reference

equation eq1.ls y c x1 x2

freeze(g_r) eq1.rls(r, s)
call rlsmatch("r_res", ra_res, 1e-9)
call rlsmatch("r_resse", ra_resse, 1e-9)

freeze(g_c) eq1.rls(c, s)
call rlsmatch("r_cusum", ra_cusum, 1e-9)

freeze(g_q) eq1.rls(q, s)
call rlsmatch("r_cusumsq", ra_cusumsq, 1e-9)

freeze(g_v) eq1.rls(v, s)
call rlsmatch("r_c1", ra_c1, 1e-9)
call rlsmatch("r_c1se", ra_c1se, 1e-9)
call rlsmatch("r_c2", ra_c2, 1e-9)
call rlsmatch("r_c2se", ra_c2se, 1e-9)
call rlsmatch("r_c3", ra_c3, 1e-9)
call rlsmatch("r_c3se", ra_c3se, 1e-9)

freeze(g_o) eq1.rls(o, s)
call rlsmatch("r_onestep", ra_onestep, 1e-8)
freeze(g_n) eq1.rls(n, s)
call rlsmatch("r_nstep", ra_nstep, 1e-8)

' The coefficients named; C(3)'s series were not asked for again.
delete r_c2 r_c2se r_c3 r_c3se
freeze(g_v2) eq1.rls(v, s) c(2)
call rlsmatch("r_c2", ra_c2, 1e-9)
if @isobject("r_c3") then
  call fail("RLS(V) C(2) saved C(3)")
endif

' The letter forms give the same series.
delete r_res r_resse r_cusum
freeze(g_tr) eq1.test(r, s)
call rlsmatch("r_res", ra_res, 1e-9)
freeze(g_tc) eq1.test(c, s)
call rlsmatch("r_cusum", ra_cusum, 1e-9)

' Several letters: one multiple graph, the series of each.
delete r_res r_cusum r_cusumsq
freeze(g_all) eq1.rls(r, c, q, s)
call rlsmatch("r_res", ra_res, 1e-9)
call rlsmatch("r_cusum", ra_cusum, 1e-9)
call rlsmatch("r_cusumsq", ra_cusumsq, 1e-9)

' SHOW and PRINT headless.
show eq1.rls(q)
print eq1.rls(c)

' The frozen graphs are kept in the workfile.
wfsave rls.wf1
wfclose
wfopen rls.wf1
if not @isobject("g_all") or not @isobject("g_v") then
  call fail("the frozen RLS graphs were not kept in the workfile")
endif
