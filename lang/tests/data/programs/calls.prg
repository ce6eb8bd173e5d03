' Subroutines: LOCAL recursion, arguments bound by reference, RETURN inside a loop, global variables
!g = 7
!f = 0
call fact(5, !f)
scalar fact5 = !f
scalar g = !g
!c = 1
call bump(!c)
scalar bumped = !c
scalar seenglobal = !seen
string s = "before"
call addbang(s)
%v = "abc"
call addbang(%v)
string v = %v
!o = 0
call firstabove(3, !o)
scalar fa = !o
matrix(2,2) mm
call setm(mm)
scalar m11 = mm(1,1)
matrix(1,1) mm2
call makelocal(mm2)
scalar m2 = mm2(1,1)
%name = "global"
call shadow("param")
string aftershadow = %name
call outerlocal
scalar fromnested = !fromnested
scalar after = 0
for !w = 1 to 2
  after = after + 1
next

subroutine local fact(scalar !n, scalar !result)
  ' a LOCAL subroutine has its own !g
  !g = 100
  if !n <= 1 then
    !result = 1
    return
  endif
  !sub = 0
  call fact(!n - 1, !sub)
  !result = !n * !sub
endsub

subroutine bump(scalar !x)
  !x = !x + 1
  !seen = !g
endsub

subroutine addbang(string %s)
  %s = %s + "!"
endsub

subroutine firstabove(scalar !limit, scalar !out)
  for !q = 1 to 10
    if !q > !limit then
      !out = !q
      return
    endif
  next
endsub

subroutine setm(matrix m)
  m(1,1) = 42
endsub

subroutine local makelocal(matrix target)
  ' a LOCAL subroutine's objects vanish at ENDSUB
  scalar inside = 5
  target(1,1) = inside
endsub

subroutine shadow(string %name)
  ' the parameter shadows the global %name for the call
  string inshadow = %name
endsub

subroutine local outerlocal
  call setglobal
endsub

subroutine setglobal
  ' called from a LOCAL subroutine, a global one still makes global variables
  !fromnested = 9
endsub
