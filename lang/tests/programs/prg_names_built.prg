' Names built from program variables (x!i, t%s, dd!k_!j) work wherever a
' name works: after every declaration word, on the left of an assignment
' (whole and by element), on the right (whole, by element, as an argument
' of an @-function, before a member), in IF and WHILE tests, as FOR bounds
' and as CALL arguments, by reference. Each value is worked out by hand.
include _fn_checks
wfcreate u 10
series x1 = @trend + 1
series x2 = 2 * x1
!k = 1
!j = 2
%n = "1"
%two = "2"

' ---- after every declaration word ----
scalar st!k = 5
scalar sn!k
string ss!k = "a"
string sa%n = "b"
matrix(2, 3) dm!k
matrix dc!k = dm1
vector(2) dv!k = 4
rowvector(3) dr!k = 6
coef(4) cf!k
sym(2) sy!k
table(3, 2) tb!k
svector(2) sv!k
scalar dd!k_!j = 12
scalar u%n!j = 7
scalar b{%two}!k = 21
if st1 <> 5 or sn1 <> 0 or ss1 <> "a" or sa1 <> "b" then
  call fail("scalar and string declarations: " + @str(st1) + " " + @str(sn1) + " " + ss1 + " " + sa1)
endif
if @rows(dm1) <> 2 or @columns(dm1) <> 3 or @rows(dc1) <> 2 or @columns(dc1) <> 3 then
  call fail("matrix declarations make a 2 x 3 matrix")
endif
if @rows(dv1) <> 2 or dv1(2) <> 4 or @columns(dr1) <> 3 or dr1(3) <> 6 then
  call fail("vector(2) dv!k = 4 and rowvector(3) dr!k = 6")
endif
if @rows(cf1) <> 4 or @rows(sy1) <> 2 or @columns(sy1) <> 2 then
  call fail("coef(4) cf!k and sym(2) sy!k")
endif
if @rows(sv1) <> 2 or @isobject("tb1") = 0 then
  call fail("svector(2) sv!k and table(3, 2) tb!k")
endif
if dd1_2 <> 12 or u12 <> 7 or b21 <> 21 then
  call fail("dd!k_!j, u%n!j and b{%two}!k: " + @str(dd1_2) + " " + @str(u12) + " " + @str(b21))
endif
' the names are made whole; in quotes a name is not built
if @isobject("st1") = 0 or @isobject("DD1_2") = 0 or @isobject("dd!k_!j") = 1 then
  call fail("@isobject of the names made")
endif

' ---- on the left ----
scalar la1 = 3
matrix(2, 2) lm1
string lx1 = "a"
table(2, 2) lt1
la!k = 7
lm!k(1, 2) = 9
lx!k = "b"
lt!k(1, 1) = "h"
dv!k(1) = la!k + 1
x!j(3) = 100
if la1 <> 7 or lm1(1, 2) <> 9 or lx1 <> "b" or dv1(1) <> 8 or x2(3) <> 100 then
  call fail("left sides: la1 " + @str(la1) + ", lm1(1, 2) " + @str(lm1(1, 2)) + ", lx1 " + lx1 + ", dv1(1) " + @str(dv1(1)) + ", x2(3) " + @str(x2(3)))
endif
if @len(lt1(1, 1)) <> @len("h") or lt1(1, 1) <> "h" then
  call fail("lt!k(1, 1) = ""h"" gives [" + lt1(1, 1) + "]")
endif
x!j(3) = 6
' a series named on the left is generated over the sample
series y1 = 0
y!k = x!k * 10
if y1(1) <> 10 or y1(10) <> 100 then
  call fail("y!k = x!k * 10 gives " + @str(y1(1)) + " .. " + @str(y1(10)))
endif

' ---- on the right ----
!m = @mean(x!k)
scalar r = x!k(3)
equation eq1.ls x2 c x1
scalar rr = eq!k.@r2
vector(2) v
v(1) = eq!k.@coefs(2)
matrix rm = @convert(x!k)
group g1 x1 x2
scalar rc = g!k.@count
%s = g!k.@seriesname(2)
matrix rp = lm!k * lm!k
!t = 0
for !i = 1 to 2
  !t = !t + x!i(2)
next
!e = dm!k(2, 3) + dv!k(!j) + dr!k(!k + 2)
if !m <> 5.5 or r <> 3 or rr <> 1 or v(1) <> 2 or @rows(rm) <> 10 or rm(10, 1) <> 10 then
  call fail("right sides: !m " + @str(!m) + ", r " + @str(r) + ", r2 " + @str(rr) + ", v(1) " + @str(v(1)))
endif
if rc <> 2 or %s <> "X2" or rp(1, 2) <> 0 or !t <> 6 or !e <> 10 then
  call fail("right sides: count " + @str(rc) + ", " + %s + ", !t " + @str(!t) + ", !e " + @str(!e))
endif
' a name whose expansion is numeric text is that number
!ia = 3
%fb = ".5"
!v = !ia%fb * 2
if !v <> 7 then
  call fail("!ia%fb * 2 gives " + @str(!v))
endif

' ---- flow tests, FOR bounds and CALL arguments ----
!ok = 0
if @sum(x!k) = 55 then
  !ok = !ok + 1
endif
if eq!k.@r2 > 0.99 then
  !ok = !ok + 1
endif
if st!k = 5 and x!j(2) = 4 then
  !ok = !ok + 1
endif
if !ok <> 3 then
  call fail("IF tests of built names: " + @str(!ok) + " of 3 held")
endif
!n = 0
for !q = 1 to g!k.@count
  !n = !n + 1
next
for !q = dd!k_!j - 2 to st!k + 6 step dv!k(2) - 2
  !n = !n + 10
next
if !n <> 2 + 10 then
  call fail("FOR bounds from built names give " + @str(!n) + " passes")
endif
!c = 0
while !c < st!k - 2
  !c = !c + 1
wend
if !c <> 3 then
  call fail("WHILE !c < st!k - 2 ends at " + @str(!c))
endif

subroutine bump(scalar a, series z)
  a = a + 1
  z = z + 1
endsub
subroutine add(scalar a, scalar b)
  !sum = a + b
endsub
scalar w1 = 11
call bump(w!k, x!j)
call add(@sum(x!k), !c)
if w1 <> 12 or x2(1) <> 3 or !sum <> 58 then
  call fail("CALL arguments: w1 " + @str(w1) + ", x2(1) " + @str(x2(1)) + ", !sum " + @str(!sum))
endif

' ---- the same positions with a string variable ----
la%n = 8
lm%n(2, 1) = la%n + 1
!pct = x%n(2) + lm%n(2, 1) + v(x%n(1)) + dm%n(1, 1)
!ok = 0
if @sum(x%n) = 55 and eq%n.@r2 > 0.99 then
  !ok = 1
endif
for !q = 1 to g%n.@count + la%n - 8
  !ok = !ok + 1
next
call add(la%n, x%n(10))
if la1 <> 8 or lm1(2, 1) <> 9 or !pct <> 2 + 9 + 2 + 0 or !ok <> 3 or !sum <> 18 then
  call fail("string variables in names: la1 " + @str(la1) + ", !pct " + @str(!pct) + ", !ok " + @str(!ok) + ", !sum " + @str(!sum))
endif

' ---- a name built anew on every pass ----
for !i = 1 to 3
  scalar p!i = !i * !i
  vector(!i) pv!i = p!i
next
if p1 + p2 + p3 <> 14 or @rows(pv3) <> 3 or pv3(3) <> 9 or pv2(1) <> 4 then
  call fail("p!i made in a loop: " + @str(p1) + " " + @str(p2) + " " + @str(p3))
endif
!total = 0
for !i = 1 to 3
  !total = !total + p!i + pv!i(1)
next
if !total <> 28 then
  call fail("p!i + pv!i(1) summed over the loop gives " + @str(!total))
endif
' the object a name finds changes with the variable, also from one kind of
' object to another
matrix(1, 2) q1 = 1
vector(2) q2 = 5
!s = 0
for !i = 1 to 2
  !s = !s + @sum(q!i)
next
if !s <> 12 then
  call fail("@sum(q!i) over a matrix and a vector gives " + @str(!s))
endif
' a name that found nothing once finds the object made since
for !i = 1 to 2
  if !i = 2 then
    scalar late2 = 4
  endif
  if @isobject("late" + @str(!i)) then
    late!i = late!i * 2
  endif
next
if late2 <> 8 then
  call fail("late!i = late!i * 2 gives " + @str(late2))
endif

' ---- refusals name what was built ----
call fails("la!j = 1", "LA!J is not defined or is an illegal command")
call fails("scalar r = nothere!k + 1", "NOTHERE!K is not defined")
%bad = "-"
call fails("scalar x%bad = 1", "X- is an illegal or reserved name")
' a control variable that holds no number builds no name: it stays as
' written
call fails("!unset = nothere", "NOTHERE is not defined")
call fails("scalar z!unset = 1", "Z!UNSET is an illegal or reserved name")
