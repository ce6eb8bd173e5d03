' Subroutines with ! and % parameters called many times over: their lines
' keep what they were read into from call to call, and a recursion reads
' them again for each level. The results against closed forms: a sum of
' 1 to n, factorials by recursion (then the same subroutine called again
' from the top), a string extended through a % parameter bound to the
' caller's variable, a ! parameter bound to the caller's variable doubled,
' parameters of three kinds at once, two subroutines that call each other,
' and a call of the wrong kind between calls of the right one.
wfcreate u 2

!s = 0
for !i = 1 to 20000
  call addv(!i)
next
call addv(0.5)
if !s <> 20000 * 20001 / 2 + 0.5 then
  seterr "the sum through a ! parameter: " + @str(!s)
endif

!f = 1
call fact(5)
!f5 = !f
!f = 1
call fact(7)
call addv(2)
if !f5 <> 120 or !f <> 5040 or !s <> 20000 * 20001 / 2 + 2.5 then
  seterr "5! " + @str(!f5) + ", 7! " + @str(!f) + ", then the sum " + @str(!s)
endif

%acc = ""
for !i = 1 to 50
  call app(%acc)
next
if @len(%acc) <> 50 or @left(%acc, 3) <> "xxx" then
  seterr "a % parameter bound to the caller's variable: " + %acc
endif

!x = 1
for !i = 1 to 10
  call twice(!x)
next
if !x <> 1024 then
  seterr "a ! parameter bound to the caller's variable: " + @str(!x)
endif

scalar q = 0
%seen = ""
for !i = 1 to 300
  call mix(!i, %seen, q)
next
if q <> 300 * 301 / 2 or @len(%seen) <> 9 + 2 * 90 + 3 * 201 then
  seterr "three kinds at once: q " + @str(q) + ", length " + @str(@len(%seen))
endif

' even and odd call each other down to 0: the calls from n alternate
!calls = 0
call even(101)
if !calls <> 102 or !parity <> 1 then
  seterr "calls " + @str(!calls) + ", parity " + @str(!parity)
endif

setmaxerrs 10
call addv(%acc)
!errors = @errorcount
clearerrs
setmaxerrs 1
call addv(1)
if !errors <> 1 or !s <> 20000 * 20001 / 2 + 3.5 then
  seterr "a call of the wrong kind: " + @str(!errors) + " errors, then the sum " + @str(!s)
endif

subroutine addv(scalar !k)
  !s = !s + !k
endsub

subroutine fact(scalar !n)
  !f = !f * !n
  if !n > 1 then
    call fact(!n - 1)
  endif
endsub

subroutine app(string %t)
  %t = %t + "x"
endsub

subroutine twice(scalar !k)
  !k = !k * 2
endsub

subroutine mix(scalar !a, string %b, scalar c)
  c = c + !a
  %b = %b + @str(!a)
endsub

subroutine even(scalar !n)
  !calls = !calls + 1
  !parity = 0
  if !n > 0 then
    call odd(!n - 1)
  endif
endsub

subroutine odd(scalar !n)
  !calls = !calls + 1
  !parity = 1
  if !n > 0 then
    call even(!n - 1)
  endif
endsub
