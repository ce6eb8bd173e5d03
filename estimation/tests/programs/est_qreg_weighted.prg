' Weighted quantile regression minimises sum rho(sqrt(w) (y - x'b)): the
' coefficients, objective, IID and sandwich standard errors of the weighted fit and
' the weighted quantile of the dependent variable against
' make_qreg_references.py; weights that are all 1 change nothing.
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

' The inverse-variance weights are the series itself.
series wv = 1 + x1
equation e.qreg(quant=ref_wtau, cov=iid, w=wv, wtype=ivar, wscale=none) y c x1 x2
for !j = 1 to 3
  call within("weighted coef " + @str(!j), e.@coefs(!j), ref_wb_{!j}, 1e-9)
  call within("weighted iid s.e. " + @str(!j), e.@stderrs(!j), ref_wiid_{!j}, 1e-9)
next
call within("weighted objective", e.@objective, ref_wv, 1e-9)
call within("weighted quantile of y", e.@quantdep, ref_wq, 1e-12)
call within("weighted restricted objective", e.@robjective, ref_wv0, 1e-9)

equation ews.qreg(quant=ref_wtau, w=wv, wtype=ivar, wscale=none) y c x1 x2
for !j = 1 to 3
  call within("weighted sandwich s.e. " + @str(!j), ews.@stderrs(!j), ref_wsand_{!j}, 1e-9)
next

series one = 1
equation e1.qreg(quant=0.75, w=one, wtype=ivar, wscale=none) y c x1 x2
equation e0.qreg(quant=0.75) y c x1 x2
for !j = 1 to 3
  call within("unit weights coef " + @str(!j), e1.@coefs(!j), e0.@coefs(!j), 1e-12)
  call within("unit weights s.e. " + @str(!j), e1.@stderrs(!j), e0.@stderrs(!j), 1e-12)
next
call within("unit weights sparsity", e1.@sparsity, e0.@sparsity, 1e-12)
