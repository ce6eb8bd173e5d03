' The mistakes most likely with @RESAMPLE and @PERMUTE: no rows left to
' draw, a block longer than the rows drawn or than the matrix itself, a
' first argument that is no matrix, weights of the wrong kind, length or
' values, and a wrong argument count. Each fails with its own message.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
matrix(10, 2) m = 1
matrix(4, 2) m4 = 1
scalar s = 3
vector(9) w9 = 1
vector(10) wneg = 1
wneg(4) = -1
vector(10) wzero = 0
vector(10) wna = 1
wna(2) = na
call fails("matrix z = @resample(m, -10)", "- no rows from which to draw")
call fails("matrix z = @resample(m, 0, 4, w9, 1)", "Too many arguments")
call fails("matrix z = @resample(m, -7, 4)", "- block size exceeds rows from which to draw")
' three rows are asked for, but the matrix has no block of five to start from
call fails("matrix z = @resample(m4, 2, 5)", "- block size exceeds rows from which to draw")
call fails("matrix z = @resample(s)", "- first argument must be a matrix, vector, or coef")
call fails("matrix z = @resample(m, 0, 1, m)", "fourth argument for weights must be a vector")
call fails("matrix z = @resample(m, 0, 1, w9)", "- weighting vector must have the same number of rows as the input matrix")
call fails("matrix z = @resample(m, 0, 1, wneg)", "must be non negative")
call fails("matrix z = @resample(m, 0, 1, wzero)", "Weight series cannot have a mean of zero")
call fails("matrix z = @resample(m, 0, 1, wna)", "Unable to compute due to missing data")
call fails("matrix z = @permute(s)", "- input argument must be a matrix, vector, or coef")
call fails("matrix z = @permute(m, 1)", "Too many arguments")
' a block of 0 or less counts as 1
matrix ok = @resample(m4, 0, -3)
if @rows(ok) <> 4 then
  seterr "@resample(m4, 0, -3) should draw 4 rows"
endif
