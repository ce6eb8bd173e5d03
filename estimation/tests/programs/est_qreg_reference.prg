' Quantile regression at three quantiles against the references of
' make_qreg_references.py: coefficients and objectives of the exhaustive
' vertex search, the IID, kernel and fitted-quantile sandwich standard errors, the three
' sparsity estimators, and the statistics block (pseudo R-squared, the
' quantile of the dependent variable, quasi-LR with its chi-square(2)
' probability exp(-L/2)).
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

for !c = 1 to ref_cases
  !t = ref_tau{!c}
  %n = "tau=" + @str(!t)
  equation e.qreg(quant=!t, cov=iid) y c x1 x2
  for !j = 1 to 3
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_b{!c}_{!j}, 1e-9)
    call within(%n + " iid s.e. " + @str(!j), e.@stderrs(!j), ref_iid{!c}_{!j}, 1e-9)
  next
  call within(%n + " iid cov(1,2)", e.@coefcov(1, 2), ref_iid12{!c}, 1e-9)
  call within(%n + " objective", e.@objective, ref_v{!c}, 1e-9)
  call within(%n + " restricted objective", e.@robjective, ref_v0{!c}, 1e-9)
  call within(%n + " quantile of y", e.@quantdep, ref_q{!c}, 1e-12)
  call within(%n + " kernel sparsity", e.@sparsity, ref_skernel{!c}, 1e-9)
  call within(%n + " pseudo R2", e.@r2, ref_r2{!c}, 1e-9)
  call within(%n + " adjusted pseudo R2", e.@rbar2, ref_rbar2{!c}, 1e-9)
  call within(%n + " quasi-LR", e.@lrstat, ref_qlriid{!c}, 1e-9)
  call within(%n + " quasi-LR prob", e.@lrprob, exp(-ref_qlriid{!c} / 2), 1e-9)
  call within(%n + " rank", e.@rank, 3, 0)

  equation e.qreg(quant=!t) y c x1 x2
  for !j = 1 to 3
    call within(%n + " sandwich s.e. " + @str(!j), e.@stderrs(!j), ref_sand{!c}_{!j}, 1e-9)
  next
  call within(%n + " sandwich cov(1,2)", e.@coefcov(1, 2), ref_sand12{!c}, 1e-9)
  call within(%n + " sandwich sparsity", e.@sparsity, ref_ssandwich{!c}, 1e-9)
  call within(%n + " sandwich quasi-LR", e.@lrstat, ref_qlrsand{!c}, 1e-9)

  equation e.qreg(quant=!t, spmethod=fit) y c x1 x2
  for !j = 1 to 3
    call within(%n + " fitted-quantile sandwich s.e. " + @str(!j), e.@stderrs(!j), ref_fsand{!c}_{!j}, 1e-9)
  next
  call within(%n + " fitted-quantile sandwich sparsity", e.@sparsity, ref_sfitted{!c}, 1e-9)

  equation e.qreg(quant=!t, cov=iid, spmethod=resid) y c x1 x2
  call within(%n + " residual Siddiqui sparsity", e.@sparsity, ref_ssiddiqui{!c}, 1e-9)
  equation e.qreg(quant=!t, cov=iid, spmethod=fit) y c x1 x2
  call within(%n + " fitted Siddiqui sparsity", e.@sparsity, ref_sfitted{!c}, 1e-9)
  for !j = 1 to 3
    call within(%n + " fitted Siddiqui s.e. " + @str(!j), e.@stderrs(!j), ref_iid{!c}_{!j} * ref_sfitted{!c} / ref_skernel{!c}, 1e-9)
  next
next

' The same fit written as an explicit equation.
equation e2.qreg(quant=0.75, cov=iid) y = c(1) + c(2)*x1 + c(3)*x2
for !j = 1 to 3
  call within("explicit coef " + @str(!j), e2.@coefs(!j), ref_b3_{!j}, 1e-9)
  call within("explicit s.e. " + @str(!j), e2.@stderrs(!j), ref_iid3_{!j}, 1e-9)
next
