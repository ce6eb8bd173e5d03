' The mistakes most likely with RESAMPLE: names that do not match the
' series, an output name held by another object or by the input itself, a
' weight series that does not exist or weighs nothing, a permutation that
' fills more observations than it draws from, and a block bootstrap into a
' sample with a gap.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 10
series x = @trend
matrix(2, 2) m
series zero = 0
call fails("x.resample a b", "Number of names does not match number of series")
call fails("x.resample m", "already exists and is of the wrong type")
call fails("x.resample x", "X already exists")
call fails("x.resample(weight=nosuch)", "NOSUCH is not defined")
call fails("x.resample(weight=zero)", "Weight series cannot have a mean of zero")
call fails("x.resample(permute, insmpl=""1 3"")", "for permutation of group 1")
call fails("x.resample(block=2, outsmpl=""1 3 6 8"")", "Procedure requires a continuous sample")
call fails("x.resample(block=4, insmpl=""1 3"")", "after excluding missing blocks")
