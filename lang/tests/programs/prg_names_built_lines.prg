' How the interpreter reads a line whose words are names built from
' program variables: the first word decides what the line is by the object
' its expansion names (a series or an alpha series is generated, a group
' with an index generates its member, an object and a point run the
' object's command), a continued line joins as written, a loop's word
' builds a name in braces, an IF of an NA test takes its ELSE, and
' arguments bind by reference; the refusals name the name as written.
include _fn_checks
wfcreate u 5
series x1 = @trend
series y1 = 1
series y2 = 2
!k = 1
%1 = "a"

' a series and an alpha series named on the left are generated
alpha a1 = "q"
a!k = "t"
x!k = x!k * 2
if a1(2) <> "t" or x1(5) <> 8 then
  call fail("a!k = ""t"" and x!k = x!k * 2 give " + a1(2) + " and " + @str(x1(5)))
endif
' a group named with an index generates its member
group g1 y1 y2
g!k(2) = x1 * 3
if y2(3) <> 12 or y1(3) <> 1 then
  call fail("g!k(2) = x1 * 3 leaves y2(3) at " + @str(y2(3)))
endif
' an object command of a built name
equation eq1.ls y2 c x1
eq!k.ls y2 c
if eq1.@ncoef <> 1 then
  call fail("eq!k.ls y2 c leaves " + @str(eq1.@ncoef) + " coefficients")
endif
' %12 with %1 alone is %1 followed by 2, as in any statement
scalar v%12 = 5
if va2 <> 5 then
  call fail("v%12 does not name VA2")
endif
' a statement continued on the next line
scalar tot = x!k(2) + _
  x!k(3)
if tot <> 6 then
  call fail("the continued x!k(2) + x!k(3) gives " + @str(tot))
endif
' a loop over words takes them as written; a name built from the loop's
' word and a variable names the object
%seen = ""
!total = 0
for %s x y
  %seen = %seen + %s + "!k "
  !total = !total + @sum({%s}!k)
next
if %seen <> "x!k y!k " or !total <> 20 + 5 then
  call fail("the loop over x y takes [" + %seen + "], the sums " + @str(!total))
endif
' an IF whose test is NA takes its ELSE part
x1(3) = na
!taken = 0
if x!k(3) > 0 then
  !taken = 1
else
  !taken = 2
endif
if !taken <> 2 then
  call fail("IF x!k(3) > 0 with x1(3) NA took the THEN part")
endif
' a group argument makes its members visible under their own names
subroutine members(group gg)
  !inside = @sum(y2)
endsub
call members(g!k)
if !inside <> 60 then
  call fail("the members of g!k inside the subroutine sum to " + @str(!inside))
endif

' ---- refusals ----
subroutine takes(series z)
  !zz = @sum(z)
endsub
matrix(2, 2) m1
clearerrs
setmaxerrs 2
call takes(m!k)
%message = @lasterrstr
!count = @errorcount
clearerrs
setmaxerrs 1
if !count <> 1 or @instr(%message, "Type mismatch at argument 1") = 0 then
  call fail("call takes(m!k) fails with [" + %message + "]")
endif
call fails("matrix x!k", "X!K already exists and is a different type")
%e = ""
%f = ""
call fails("scalar %e%f = 1", "%E%F Substitutes to an empty string")
call fails("scalar q = none!k", "NONE!K is not defined")
