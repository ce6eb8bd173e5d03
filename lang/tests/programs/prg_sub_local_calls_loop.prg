' LOCAL subroutines called many times over: each call starts with its own
' variables and objects afresh however many calls came before it, while
' the lines keep what they were read into. Against closed forms: a string
' that starts empty at every call (so the sum of 1 to n, not of its
' squares), an object made at every call and gone after it, a ! parameter,
' a factorial by a recursion whose levels each keep their own variable,
' then the same subroutine again; and a variable read before the call gives
' it a value, an error at every call.
wfcreate u 2
scalar total = 0
scalar letters = 0
for !i = 1 to 5000
  call add(!i, total, letters)
next
if total <> 5000 * 5001 / 2 or letters <> 5000 then
  seterr "calls afresh: total " + @str(total) + ", letters " + @str(letters)
endif
if @isobject("tmp") then
  seterr "the object of the last call is left"
endif

scalar v = 0
for !i = 1 to 300
  call addv(!i, v)
next
if v <> 300 * 301 / 2 * 2 then
  seterr "a ! parameter: " + @str(v)
endif

scalar f = 1
call fact(6, f)
scalar f6 = f
f = 1
call fact(4, f)
total = 0
letters = 0
call add(7, total, letters)
if f6 <> 720 or f <> 24 or total <> 7 or letters <> 1 then
  seterr "6! " + @str(f6) + ", 4! " + @str(f) + ", then " + @str(total) + " and " + @str(letters)
endif

setmaxerrs 10
for !i = 1 to 5
  call probe
next
!errors = @errorcount
clearerrs
setmaxerrs 1
if !errors <> 5 then
  seterr "a variable read before its call gives it a value: " + @str(!errors) + " errors in 5 calls"
endif

subroutine local probe
  !seen = !late + 1
  !late = 5
endsub

subroutine local add(scalar k, scalar sum, scalar count)
  %seen = %seen + "x"
  scalar tmp = k * @len(%seen)
  sum = sum + tmp
  count = count + @len(%seen)
endsub

subroutine local addv(scalar !k, scalar sum)
  !twice = !k + !k
  sum = sum + !twice
endsub

subroutine local fact(scalar n, scalar out)
  !m = n
  if n > 1 then
    call fact(n - 1, out)
  endif
  out = out * !m
endsub
