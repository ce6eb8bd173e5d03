' The limit points of an ordered equation as a vector (MAKELIMITS) and
' their covariance (option V), and the prediction evaluation's counts of
' each category.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

equation o.ordered(c=1e-12) yo x1 x2
o.makelimits lim
call within("first limit", lim(1), o.@coefs(3), 0)
call within("second limit", lim(2), o.@coefs(4), 0)
o.makelimits(v) vlim
matrix cov = o.@coefcov
call within("limit covariance", vlim(2, 1), cov(4, 3), 0)
call within("limit variance", vlim(2, 2), cov(4, 4), 0)
freeze(tp) o.predict
series ones = (yo = 1)
call within("observations of 1", @val(tp(9, 2)), @sum(ones), 0)
call within("observations in all", @val(tp(12, 2)), 40, 0)
call fails("o.makelimits(x) bad", "X is an unrecognized option for MAKELIMITS")
