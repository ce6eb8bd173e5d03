' expect: Complete separation: X>3 perfectly predicts binary response success
' Dependent values other than 0 and 1 leave the sample; zero starting values
' (S=0) reach the same fit; a regressor larger for every y = 1 than for
' every y = 0 stops the estimation before it starts, naming the regressor.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 12
series x = @obsnum
series y = (x > 3)
series z = @sin(@obsnum * 5)
series v = y
v(12) = 2
equation a.logit(c=1e-12) y c z
equation b.logit(s=0, c=1e-12) y c z
call within("S=0 start", b.@coefs(2), a.@coefs(2), 1e-7)
equation n.logit v c z
call within("non-binary dropped", n.@regobs, 11, 0)
' The constant-only fit is the sample share: logit(9/12).
equation m.logit(c=1e-12) y c
call within("constant only", m.@coefs(1), log(9 / 3), 1e-8)
equation e.logit y c x ' stops here
