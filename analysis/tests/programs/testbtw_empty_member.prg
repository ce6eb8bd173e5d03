' A member without a single value adds an empty category and leaves the
' tests of the others as they are: the two-series rows, against R
' (make_equality_references.R); with the common sample nothing is left.
include ../../../data/tests/programs/_view_checks
include _between_data

group gna a b empty
freeze(t) gna.testbtw(mean)
call celltext(t, 8, 1, "t-test")
call cellnear(t, 8, 4, -1.46369033511, 5e-6)
call celltext(t, 31, 1, "EMPTY")
call cellnear(t, 31, 2, 0, 0)
call celltext(t, 31, 3, "NA")
call fails("gna.testbtw(mean, c)", "Insufficient number of observations")
