' expect: is not a member or procedure of
' Index 0 of a statistic selects the independence model; index 1 is no model.
include _factor_data.prg
factor f.ml(n=1) x1 x2 x3 x4
scalar f0 = f.@objective(0)
scalar f1 = f.@objective(1) ' stops here
