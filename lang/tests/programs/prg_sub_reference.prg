' Arguments are passed by reference: a series, a scalar object, a !
' variable and a % variable changed by the subroutine are changed for the
' caller; literals and expressions go in as values; a group argument makes
' its members visible under their own names; an argument object deleted by
' the subroutine is gone for the caller.
include _fn_checks
wfcreate u 4

subroutine bump(series y, scalar !n, string %s, scalar total)
  y = y + !n
  !n = !n * 10
  %s = %s + "!"
  total = total + 1
endsub

series a = @trend
!k = 2
%t = "hi"
scalar sum = 5
call bump(a, !k, %t, sum)
if a(1) <> 2 or a(4) <> 5 or !k <> 20 or %t <> "hi!" or sum <> 6 then
  call fail("after the call a(1) is " + @str(a(1)) + ", !k " + @str(!k) + ", %t " + %t + ", sum " + @str(sum))
endif

' values that are no variables: the caller keeps its own
call bump(a, 3, "lit" + %t, 1 + sum)
if a(1) <> 5 or sum <> 6 or %t <> "hi!" then
  call fail("literal arguments changed the caller: a(1) " + @str(a(1)) + ", sum " + @str(sum))
endif

' a parameter name hides the caller's variable of that name for the call
subroutine shadow(string %t)
  %t = "inner"
  %inside = %t
endsub
%u = "outer"
%t = "kept"
call shadow(%u)
if %u <> "inner" or %t <> "kept" or %inside <> "inner" then
  call fail("the parameter %t: caller's %u " + %u + ", caller's %t " + %t)
endif

' a group passes its members by their names
series b = 10
series both = 0
group g a b
subroutine addmembers(group gg, series out)
  out = a + b
  !members = gg.@count
endsub
call addmembers(g, both)
if both(1) <> 15 or !members <> 2 then
  call fail("through the group both(1) is " + @str(both(1)) + " with " + @str(!members) + " members")
endif

' an object deleted through its parameter is gone
subroutine drop(series z)
  delete z
endsub
series victim = 1
call drop(victim)
if @isobject("victim") then
  seterr "the series deleted by the subroutine is still there"
endif
