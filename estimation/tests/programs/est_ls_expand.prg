' @EXPAND in a regression list makes one dummy per category over the
' estimation sample, so least squares on the dummies gives each category's
' mean: x = 0..5 has mean 1 where n = 1 (the first three) and 4 where n = 0.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 6
series n = @trend < 3
series x = @trend
alpha a = @recode(@trend < 3, "lo", "hi")

equation e0.ls x @expand(n)
call within("two dummies", e0.@ncoef, 2, 0)
call within("mean where n = 0", e0.@coefs(1), 4, 1e-12)
call within("mean where n = 1", e0.@coefs(2), 1, 1e-12)

' With the constant the first category drops and the second is the difference.
equation e1.ls x c @expand(n, @dropfirst)
call within("constant: the dropped category's mean", e1.@coefs(1), 4, 1e-12)
call within("difference of the means", e1.@coefs(2), -3, 1e-12)

' Text categories sort as texts: "hi" before "lo".
equation e2.ls x @expand(a)
call within("mean of hi", e2.@coefs(1), 4, 1e-12)
call within("mean of lo", e2.@coefs(2), 1, 1e-12)

' The dummies follow the estimation sample: over observations 3 to 6 the
' first category (n = 0) has mean 4 and the second (x = 2 alone) 2.
smpl 3 6
equation e3.ls x c @expand(n, @droplast)
call within("constant over the sample", e3.@coefs(1), 2, 1e-12)
call within("n = 0 against n = 1", e3.@coefs(2), 2, 1e-12)
smpl @all

call fails("equation e4.ls x @expand(nosuch)", "NOSUCH is not defined")
