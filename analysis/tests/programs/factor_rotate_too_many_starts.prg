' expect: > 0 and <= 10000 for the number of initial starts
' At most 10000 random starting rotations.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(prior=random, preps=10001) ' stops here
