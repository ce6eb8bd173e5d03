' Each parameter kind binds an argument of its own kind, by reference, and
' refuses the others with "Type mismatch": a VECTOR a column vector, a
' ROWVECTOR a row vector, a SERIES a numeric series, an ALPHA an alpha
' series, a COEF a coefficient vector, a SVECTOR a string vector.
include _fn_checks
wfcreate u 3
subroutine setvector(vector p)
  p(1) = 9
endsub
subroutine setrow(rowvector p)
  p(1) = 9
endsub
subroutine setcoef(coef p)
  p(1) = 9
endsub
subroutine setseries(series p)
  p(1) = 9
endsub
subroutine setalpha(alpha p)
  p(1) = "nine"
endsub
subroutine setsvector(svector p)
  p(1) = "nine"
endsub
vector(2) v
rowvector(2) r
coef(2) c1
series s
alpha a
svector(2) sv
call setvector(v)
call setrow(r)
call setcoef(c1)
call setseries(s)
call setalpha(a)
call setsvector(sv)
call nearscalar("v(1) + r(1) + c1(1) + s(1)", 36, 0)
call textscalar("a(1)", "nine")
call textscalar("sv(1)", "nine")

' Each refused call is one counted error, with its own message.
setmaxerrs 20
%messages = ""
call setrow(v)
%messages = %messages + @lasterrstr + "|"
call setvector(r)
%messages = %messages + @lasterrstr + "|"
call setalpha(s)
%messages = %messages + @lasterrstr + "|"
call setseries(a)
%messages = %messages + @lasterrstr + "|"
call setcoef(v)
%messages = %messages + @lasterrstr + "|"
call setsvector(a)
%messages = %messages + @lasterrstr + "|"
!count = @errorcount
clearerrs
setmaxerrs 1
if !count <> 6 or @instr(%messages, "Type mismatch at argument 1", 6) = 0 then
  call fail("refused calls: " + @str(!count) + " errors: " + %messages)
endif
