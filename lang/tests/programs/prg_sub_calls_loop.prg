' Subroutines called many times over in loops: a scalar parameter summed
' into a scalar of the page against n(n + 1)/2, given by a program
' variable, by a number and by other scalars in turn; series, vector and
' matrix parameters given other objects of their kind at each call, one
' deleted and made again as another kind between calls; a string and a
' program variable parameter; a recursion; a LOCAL subroutine's own
' objects; and a call of the wrong kind, whose error names the call.
include _fn_checks
wfcreate(wf=calls) u 10

scalar total = 0
scalar one = 1
scalar two = 2
for !i = 1 to 20000
  call add(!i)
next
call add(one)
call add(two)
call add(3)
if total <> 200010006 then
  call fail("the sum through a call: " + @str(total, "g17"))
endif

' each series doubled once, each vector's second element its first plus
' the call's number, the matrices' sum
series a = 1
series b = 10
vector(3) va = 1
vector(3) vb = 5
matrix(2, 2) mx = 1
matrix(2, 2) my = 2
!count = 0
for !i = 1 to 100
  if !i = 1 then
    call twice(a, va, mx)
  endif
  if !i = 2 then
    call twice(b, vb, my)
  endif
  if !i > 2 then
    call note(mx, !i)
  endif
next
if @sum(a) <> 20 or @sum(b) <> 200 or va(2) <> 2 or vb(2) <> 7 or @sum(mx) <> 4 then
  call fail("objects in turn: " + @str(@sum(a)) + " " + @str(@sum(b)) + " " + @str(va(2)) + " " + @str(vb(2)))
endif
if !count <> 5047 then
  call fail("a program variable parameter: " + @str(!count))
endif

' a vector deleted and made again between calls, then a matrix of that name
vector(3) w = 1
call grow(w)
delete w
vector(3) w = 10
call grow(w)
delete w
matrix(3, 1) w = 0
setmaxerrs 10
call grow(w)
!errors = @errorcount
clearerrs
setmaxerrs 1
if !errors <> 1 then
  call fail("a call of the wrong kind: " + @str(!errors) + " errors")
endif

' a string parameter extended by each call; 5! by a recursion; a LOCAL
' subroutine's scalar made at each call and gone after it
%text = ""
for !i = 1 to 5
  call extend(%text)
next
scalar fact = 1
call factorial(5)
scalar kept = 0
for !i = 1 to 3
  call own(!i, kept)
next
if %text <> "xxxxx" or fact <> 120 or kept <> 6 or @isobject("inner") then
  call fail("strings, recursion, LOCAL: [" + %text + "] " + @str(fact) + " " + @str(kept))
endif

subroutine add(scalar k)
  total = total + k
endsub

subroutine twice(series s, vector v, matrix m)
  s = s * 2
  v(2) = v(1) + !i
  m(1, 1) = m(1, 1) + 0
endsub

subroutine note(matrix m, scalar !n)
  !count = !count + !n
endsub

subroutine grow(vector v)
  v(1) = v(1) + 1
endsub

subroutine extend(string %s)
  %s = %s + "x"
endsub

subroutine factorial(scalar n)
  if n > 1 then
    fact = fact * n
    call factorial(n - 1)
  endif
endsub

subroutine local own(scalar k, scalar acc)
  scalar inner = k
  acc = acc + inner
endsub
