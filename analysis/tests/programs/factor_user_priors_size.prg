' expect: Matrix size mismatch
' User uniquenesses must give one value for each variable.
include _factor_data.prg
vector(4) psi0 = .5
factor f.ml(n=1, priors=user, priorunique=psi0) x1 x2 x3 x4 x5 ' stops here
