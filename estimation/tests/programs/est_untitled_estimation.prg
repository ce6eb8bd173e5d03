' Estimation commands typed without an equation: QREG and STEPLS estimate
' an untitled equation whose estimates land in the coefficient vector C
' (QREG against make_qreg_references.py's exhaustive vertex search,
' STEPLS against the least-squares fit on the regressors that
' make_stepwise_reference.py selects). EST and ESTIMATE name no method:
' they estimate by least squares through the estimation dialog, which a
' program without PROMPT refuses.
include ../../../lang/tests/programs/_fn_checks

include _qreg_reference
qreg y c x1 x2
for !j = 1 to 3
  call within("QREG median coef " + @str(!j), c(!j), ref_b1_{!j}, 1e-9)
next
qreg(quant=0.25) y c x1 x2
for !j = 1 to 3
  call within("QREG 0.25 coef " + @str(!j), c(!j), ref_b2_{!j}, 1e-9)
next
call fails("qreg(quant=1.5) y c x1 x2", "Quantile value must be between 0 and 1")
call within("C(1) after a refused QREG", c(1), ref_b2_1, 1e-9)

include _stepwise_reference
stepls(ftol=0.1, btol=0.1) y c @ x1 x2 x3 x4 x5 x6
equation chk.ls y c x1 x2 x3
for !j = 1 to 4
  call within("STEPLS coef " + @str(!j), c(!j), chk.@coefs(!j), 1e-9)
next

call fails("est y c x1", "Incomplete command in batch mode")
call fails("estimate y c x1", "Incomplete command in batch mode")
