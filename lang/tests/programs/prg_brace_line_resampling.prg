' A whole line made by brace replacement ({%statement}, as the checking
' subroutines run their statements) runs the resampling functions as a
' typed line does: @SHUFFLE and @PERMUTE give a permutation of the vector
' (sorted, it is the vector again), @RESAMPLE a vector of its size.
include _fn_checks
wfcreate u 5
vector(5) v
v.fill 4, 1, 5, 2, 3
subroutine runline(string %st)
  {%st}
endsub
call runline("vector w1 = @shuffle(v)")
%line = "vector w2 = @permute(v)"
{%line}
call runline("vector w3 = @resample(v)")
vector s1 = @sort(w1)
vector s2 = @sort(w2)
for !i = 1 to 5
  if s1(!i) <> !i or s2(!i) <> !i then
    call fail("a shuffled vector is not a permutation of V")
  endif
next
if @rows(w3) <> 5 then
  call fail("@RESAMPLE gave " + @str(@rows(w3)) + " rows")
endif
