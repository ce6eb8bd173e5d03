' A VEC restricted in its relation and its adjustments shows the jointly
' restricted maximum everywhere it prints: the relation, the LR statistic,
' the adjustments in the error-correction table and @COEFMAT (0 where
' A(2,1) = 0 holds them, not the unrestricted regression's) and the
' short-run coefficients that go with them, all against the closed form of
' make_vec_adjustment_reference.py. At the default tolerance the estimates
' are the maximum's, not the switching steps' stopping point: the
' iterations that follow them end with the closing check.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _vec_adjustment_reference

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

for %cvg default 1e-12
  %v = "v" + @str(@wfind("default 1e-12", %cvg))
  var {%v}
  {%v}.append(coint) B(1,1)=1, B(1,1)+B(1,2)=0, A(2,1)=0
  if %cvg = "default" then
    {%v}.ec(c, 1, restrict) 1 1 lgdp lcons linv
  else
    {%v}.ec(c, 1, restrict, cvg={%cvg}) 1 1 lgdp lcons linv
  endif
  for !i = 1 to 3
    call within(%v + ": b(1," + @str(!i) + ")", {%v}.b(1, !i), ref_beta(!i), 1e-9)
    call within(%v + ": a(" + @str(!i) + ",1)", {%v}.a(!i, 1), ref_alpha(!i), 1e-9)
  next
  matrix cm = {%v}.@coefmat
  for !i = 1 to 3
    call within(%v + ": @coefmat(1," + @str(!i) + ")", cm(1, !i), ref_alpha(!i), 1e-9)
    for !j = 1 to 4
      call within(%v + ": @coefmat(" + @str(!j + 1) + "," + @str(!i) + ")", cm(!j + 1, !i), ref_gamma(!j, !i), 1e-8)
    next
  next
  freeze(t) {%v}.output
  call celltext(t, 12, 1, "Chi-square(2)")
  call cellnear(t, 12, 2, ref_lr, 1e-5)
  if @left(t(9, 1), 21) <> "Convergence achieved " then
    call fail(%v + ": the iteration line reads [" + t(9, 1) + "]")
  endif
  ' The error-correction table's first row: the restricted adjustments.
  !row = 0
  for !r = 1 to 60
    if !row = 0 and t(!r, 1) = "CointEq1" and t(!r, 2) <> "" then
      !row = !r
    endif
  next
  for !i = 1 to 3
    call cellnear(t, !row, !i + 1, ref_alpha(!i), 1e-6)
  next
  delete t cm
next

' Where the likelihood is nearly flat along the relation (A(2,1) = 0 alone,
' normalised by B(1,1) = 1, on these data) the iterations may not reach the
' maximum within their limit; they never say they converged short of it
' (its LR statistic is make_vec_restricted_reference.py's a_r1).
var vw
vw.append(coint) A(2,1)=0, B(1,1)=1
vw.ec(c, 1, restrict) 1 1 lgdp lcons linv
freeze(tw) vw.output
if @left(tw(9, 1), 21) = "Convergence achieved " then
  call cellnear(tw, 12, 2, 0.11583877018589903, 1e-5)
endif
