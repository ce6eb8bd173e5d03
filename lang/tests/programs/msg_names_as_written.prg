' Messages name what the user wrote: a series declared under a reserved
' word by error 17 with that word. A function's other name is the same
' function: @SHUFFLE is @PERMUTE.
include _fn_checks
wfcreate u 4
series x = @trend
vector v = @shuffle(@convert(x))
vector vs = @sort(v)
if vs(1) <> 0 or vs(4) <> 3 then
  call fail("@shuffle(x) holds other values than x")
endif
call fails("series d = 1", "D is an illegal or reserved name")
call fails("alpha na = ""t""", "NA is an illegal or reserved name")
' an assignment to solve for a series keeps working
series z = 1
series log(z) = x
call within("z solved from log(z) = x", z(3), exp(2), 1e-14)
