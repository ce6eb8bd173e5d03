' Messages name what the user wrote: a function not built yet by the word
' the statement used (@SHUFFLE, not its other name @PERMUTE), and a series
' declared under a reserved word by error 17 with that word.
include _fn_checks
wfcreate u 4
series x = @trend
setmaxerrs 3
vector v = @shuffle(@convert(x))
%shuffle = @lasterrstr
vector v = @permute(@convert(x))
%permute = @lasterrstr
clearerrs
setmaxerrs 1
if @instr(%shuffle, "@SHUFFLE Not yet implemented") <> 1 or @instr(%permute, "@PERMUTE Not yet implemented") <> 1 then
  call fail("the refusals read [" + %shuffle + "] and [" + %permute + "]")
endif
call fails("series d = 1", "D is an illegal or reserved name")
call fails("alpha na = ""t""", "NA is an illegal or reserved name")
' an assignment to solve for a series keeps working
series z = 1
series log(z) = x
call within("z solved from log(z) = x", z(3), exp(2), 1e-14)
