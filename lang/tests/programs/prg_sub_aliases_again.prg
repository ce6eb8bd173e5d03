' Subroutines called over and over with other objects at each call: the
' parameter stands for this call's argument alone, whatever the calls
' before did through it (a label given, the argument deleted, a recursion
' under way, a workfile closed), and a LOCAL subroutine's C and RESID are
' those of the page it is called on.
wfcreate(wf=first) u 4
scalar a = 0
scalar b = 0
' odd calls add to a, even calls to b: a = 1 + 3 + ... + 199, b = 2 + ... + 200
for !i = 1 to 200
  if @mod(!i, 2) = 1 then
    call add(a, !i)
  else
    call add(b, !i)
  endif
next
if a <> 10000 or b <> 10100 then
  seterr "the sums through calls on two scalars: " + @str(a) + " " + @str(b)
endif

' a label given through the parameter is the argument's, and the next call
' stands for another object
call describe(a, "first")
call describe(b, "second")
if a.@description <> "first" or b.@description <> "second" then
  seterr "the labels given through calls: " + a.@description + "|" + b.@description
endif

' the argument deleted through the parameter, made again, and called again
!made = 0
for !i = 1 to 30
  scalar gone = !i
  call drop(gone)
  if @isobject("gone") then
    seterr "the argument deleted through its parameter is still there at call " + @str(!i)
  endif
  !made = !made + 1
next
scalar kept = 5
call add(kept, 1)
if kept <> 6 or !made <> 30 then
  seterr "a call after the deleting calls: " + @str(kept)
endif

' a recursion through object parameters: 6! into the caller's scalar
scalar product = 1
call factorial(6, product)
if product <> 720 then
  seterr "6! through object parameters: " + @str(product)
endif
call add(a, 1)
if a <> 10001 then
  seterr "a call after the recursion: " + @str(a)
endif

' a LOCAL subroutine reads the C of the page it is called on, in another
' workfile after the first is closed
c(1) = 11
!got = 0
!got2 = 0
call local_c(!got)
wfclose first
wfcreate(wf=second) u 3
c(1) = 22
call local_c(!got2)
if !got <> 11 or !got2 <> 22 then
  seterr "C in a LOCAL subroutine: " + @str(!got) + " then " + @str(!got2)
endif

subroutine add(scalar k, scalar n)
  k = k + n
endsub

subroutine describe(scalar k, string %text)
  k.label(d) {%text}
endsub

subroutine drop(scalar k)
  delete k
endsub

subroutine factorial(scalar n, scalar out)
  out = out * n
  if n > 1 then
    call factorial(n - 1, out)
  endif
endsub

subroutine local local_c(scalar !out)
  !out = c(1)
endsub
