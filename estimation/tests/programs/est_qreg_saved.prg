' A quantile regression saved in a workfile reads back with its estimates,
' its statistics (the pseudo R-squared under its own label) and its
' options, and its views run on it.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _qreg_reference

equation e.qreg(quant=0.25, cov=iid) y c x1 x2
wfsave qreg_saved.wf1
wfclose
wfopen qreg_saved.wf1
for !j = 1 to 3
  call within("saved coef " + @str(!j), e.@coefs(!j), ref_b2_{!j}, 1e-9)
  call within("saved s.e. " + @str(!j), e.@stderrs(!j), ref_iid2_{!j}, 1e-9)
next
call within("saved sparsity", e.@sparsity, ref_skernel2, 1e-9)
freeze(t1) e
call celltext(t1, 17, 1, "Pseudo R-squared")
freeze(t2) e.qrprocess(n=4, coefout=cm)
call within("process from the saved equation", cm(2, 1), ref_b2_2, 1e-9)
