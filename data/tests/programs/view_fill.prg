' FILL of series, matrices, vectors and symmetric matrices: values in order
' from the first observation or element, looped, from a start date or
' element, over a sample, by rows; items that are expressions; and the
' mistakes refused (too many values, a bad option or start).
include _view_checks
wfcreate a 2001 2008
sample s1 2003 2005

' series: the page's observations in order; NA where no value is given
series x
x.fill 1, 2, 3
series y
y.fill(l) 1, 2, 3
series z
z.fill(o=2004) 7, 8
series w
w.fill(s=s1) 5, 6, 7
series u = 0
u.fill(o=2006, l) 1, na
series e
e.fill 2 ^ 3, @sqrt(16), -1.5
%wants = "x 1 2 3 na na na na na " + "y 1 2 3 1 2 3 1 2 " + "z na na na 7 8 na na na "
%wants = %wants + "w na na 5 6 7 na na na " + "u 0 0 0 0 0 1 na 1 " + "e 8 4 -1.5 na na na na na"
for !k = 0 to 5
  %name = @word(%wants, 9 * !k + 1)
  for !i = 1 to 8
    %want = @word(%wants, 9 * !k + 1 + !i)
    scalar wanted = {%want}
    call same(%name + "(" + @str(!i) + ")", {%name}(!i), wanted)
  next
next

call fails("x.fill(b) 1, 2", "Fill option not available for this type of object")
call fails("x.fill(o=) 1, 2", "Starting observation or date invalid")
call fails("x.fill(o=2020) 1, 2", "Invalid (or out of range) coefficient or matrix index")
call fails("x.fill(s=nosuch) 1, 2", "NOSUCH is not defined")
call fails("x.fill", "Incorrect number of elements provided for fill")
call fails("x.fill 1, 2, 3, 4, 5, 6, 7, 8, 9", "Incorrect number of elements provided for fill")
alpha a
call fails("a.fill 1", "FILL is not a valid view for A")

' matrices: column by column, or row by row; looped; from an element
matrix(2, 3) m
m.fill 1, 2, 3, 4, 5, 6
call same("m(2,1)", m(2, 1), 2)
call same("m(1,2)", m(1, 2), 3)
m.fill(b=r) 1, 2, 3, 4, 5, 6
call same("m(1,2) by rows", m(1, 2), 2)
call same("m(2,1) by rows", m(2, 1), 4)
m = 0
m.fill(l) 1, 2
call same("m(2,3) looped", m(2, 3), 2)
call same("m(1,3) looped", m(1, 3), 1)
m = 0
m.fill(o=3) 9
call same("m(1,2) from element 3", m(1, 2), 9)
call same("m(2,2) from element 3", m(2, 2), 0)
m = 0
m.fill(b=r, o=3) 9, 8
call same("m(1,3) from element 3 by rows", m(1, 3), 9)
call same("m(2,1) from element 3 by rows", m(2, 1), 8)
sym(2) s
s.fill 1, 2, 3
call same("s(1,2)", s(1, 2), 2)
call same("s(2,2)", s(2, 2), 3)
vector(3) v
v.fill(o=2) 9
call same("v(2)", v(2), 9)

call fails("m.fill 1, 2, 3, 4, 5, 6, 7", "Incorrect number of elements provided for fill")
call fails("m.fill(b=x) 1", "Fill option not available for this type of object")
call fails("s.fill(b=r) 1, 2, 3", "Fill option not available for this type of object")
call fails("m.fill(o=7) 1", "Invalid (or out of range) coefficient or matrix index")
call fails("m.fill(o=x) 1", "Starting observation or date invalid")
