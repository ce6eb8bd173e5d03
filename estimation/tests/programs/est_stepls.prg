' Stepwise least squares against make_stepwise_reference.py, which decides
' every step from explicit least-squares fits: forward steps with a removal
' of a proxy that the true regressors make redundant, the uni-directional
' search that keeps it, backward searches, and the best subsets of each size
' by brute force for the combinatorial and swapwise searches.
include _stepwise_reference
include _stepwise_checks

equation es.stepls(ftol=0.1, btol=0.1) y c @ x1 x2 x3 x4 x5 x6
call stepsare(es, %ref_step_steps)
call fitis(es, %ref_step)
equation ew.stepls(ftol=0.5, btol=0.5) y c @ x1 x2 x3 x4 x5 x6
call stepsare(ew, %ref_wide_steps)
call fitis(ew, %ref_wide)
equation eb.stepls(back, ftol=0.1, btol=0.1) y c @ x1 x2 x3 x4 x5 x6
call stepsare(eb, %ref_back_steps)
call fitis(eb, %ref_back)

equation ed.stepls(ftol=0.1, btol=0.1) y c @ x1 x2 x3 x7
call stepsare(ed, %ref_drop7_steps)
call fitis(ed, %ref_drop7)
equation eu.stepls(method=uni, ftol=0.1) y c @ x1 x2 x3 x7
call stepsare(eu, %ref_uni7_steps)
call fitis(eu, %ref_uni7)
equation ebu.stepls(method=uni, back, btol=0.1) y c @ x1 x2 x3 x7
call stepsare(ebu, %ref_back7_steps)
call fitis(ebu, %ref_back7)

for !p = 1 to 4
  equation ec.stepls(method=comb, nvars={!p}) y c @ x1 x2 x3 x4 x5 x6
  call fitis(ec, %ref_comb{!p})
  equation ep.stepls(method=swap, nvars={!p}) y c @ x1 x2 x3 x4 x5 x6
  call fitis(ep, %ref_comb{!p})
next
freeze(tc) ec.output
!row = 0
call findline(tc, "Number of combinations compared", !row)
if !row = 0 then
  seterr "the combinatorial output names no combination count"
endif
if @val(tc(!row, 3)) <> ref_comb4_count then
  seterr "combinations compared: " + tc(!row, 3)
endif

' The summary lines among the estimation messages.
subroutine hasline(equation hl_e, string %text)
  freeze(hl_t) hl_e.output
  !hl_row = 0
  call findline(hl_t, %text, !hl_row)
  if !hl_row = 0 then
    %hl_message = hl_e.@name + " has no line [" + %text + "]"
    seterr %hl_message
  endif
  delete hl_t
endsub
call hasline(eu, "Number of always included regressors: 1")
call hasline(eu, "Number of search regressors: 4")
call hasline(eu, "Selection method: Uni-directional forwards")
call hasline(eu, "Stopping criterion: p-value  = 0.1")
call hasline(eb, "Selection method: Stepwise backwards")
call hasline(eb, "Stopping criterion: p-value forwards/backwards = 0.1/0.1")
call hasline(ep, "Selection method: Swapwise - Max R-squared")
call hasline(ec, "Selection method: Combinatorial")
equation en.stepls(ftol=0.1) y @ x1 x2
call hasline(en, "No always included regressors")
' Weighted by 1 / (1 + X4^2) (inverse-variance weights), the search and
' the final regression use the weights.
series wv = 1 / (1 + x4 * x4)
equation ewt.stepls(w=wv, wtype=ivar, ftol=0.1, btol=0.1) y c @ x1 x2 x3 x5 x7
call stepsare(ewt, %ref_wstep_steps)
equation ewc.ls(w=wv, wtype=ivar) y c {%ref_wstep}
if @abs(ewt.@ssr - ewc.@ssr) > 1e-9 * ewc.@ssr then
  seterr "the weighted search's final fit is not the weighted fit on its choice"
endif

' A PDL term among the always-included regressors enters as its
' constructed variables (two of a first-order polynomial) beside C.
equation epdl.stepls(ftol=0.1) y c pdl(x1, 3, 1) @ x2 x5
call hasline(epdl, "Number of always included regressors: 3")
call stepsare(epdl, "+X2")

' A rejected candidate with missing values left the search fewer
' observations than the final regression has.
series x5gap = x5
smpl 1 3
x5gap = na
smpl @all
equation eg.stepls(ftol=0.1, btol=0.1) y c @ x1 x2 x5gap
call hasline(eg, "Note: final equation sample is larger than stepwise sample")
if eg.@regobs <> 40 then
  seterr "the final regression runs over all 40 observations"
endif

' The selection record travels with the equation in the workfile.
wfsave steplssaved
wfclose
wfopen steplssaved
call stepsare(ed, %ref_drop7_steps)
call fitis(ed, %ref_drop7)
call hasline(ec, "Selection method: Combinatorial")

' The procedure form on an existing equation: an ordinary least-squares
' equation re-estimated by STEPLS gives the search the declaration gives,
' the same reference steps and fit, and it repeats from its own stored
' specification when the procedure has no text.
equation epr.ls y c x1
epr.stepls(ftol=0.1, btol=0.1) y c @ x1 x2 x3 x4 x5 x6
call stepsare(epr, %ref_step_steps)
call fitis(epr, %ref_step)
epr.stepls(ftol=0.1, btol=0.1)
call stepsare(epr, %ref_step_steps)
call fitis(epr, %ref_step)
