' STOM and STOMNA copy series over the sample into a vector or matrix (STOM
' leaves out observations where a series is NA, STOMNA keeps them as NA);
' MTOS copies a matrix back into a group of new series named from SER, or a
' vector into a series, from a position on; a sample object narrows either.
' The likely mistakes: the wrong direction, an object of neither kind, a
' group with an alpha member, a source that does not exist.
include _fn_checks
wfcreate u 5
series x = @trend
series y = 10 * x
y(3) = na
group g x y
stom(g, m)
stomna(g, mna)
if @rows(m) <> 4 or @columns(m) <> 2 or m(3, 2) <> 30 then
  call fail("STOM of the group gives " + @str(@rows(m)) + " rows, m(3,2) = " + @str(m(3, 2)))
endif
if @rows(mna) <> 5 or not @isna(mna(3, 2)) then
  call fail("STOMNA keeps " + @str(@rows(mna)) + " rows")
endif
stom(x(3), tail)
if @rows(tail) <> 3 or tail(1) <> 2 then
  call fail("STOM from observation 3 gives " + @str(@rows(tail)) + " rows from " + @str(tail(1)))
endif
sample s23 2 3
stom(x, part, s23)
if @rows(part) <> 2 or part(1) <> 1 then
  call fail("STOM over the sample object gives " + @str(@rows(part)) + " rows from " + @str(part(1)))
endif

matrix(5, 2) mm
mm.fill 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
mtos(mm, made)
if @trim(made.@members) <> "SER01 SER02" or ser02(5) <> 10 then
  call fail("MTOS made " + made.@members)
endif
vector(2) v = 9
mtos(v, x(3))
if x(2) <> 1 or x(3) <> 9 or x(4) <> 9 or x(5) <> 4 then
  call fail("MTOS into x from observation 3 left " + @str(x(2)) + @str(x(3)) + @str(x(4)) + @str(x(5)))
endif

call fails("stom(mm, back)", "STOM cannot convert a matrix/vector to a series/group")
call fails("mtos(x, back)", "MTOS cannot convert a series/group to a matrix/vector")
scalar q = 1
call fails("stom(q, back)", "SCALAR Q assigned to matrix BACK")
alpha a = "t"
group withtext x a
call fails("stom(withtext, back)", "A is not a series")
call fails("stom(nosuch, back)", "NOSUCH is not defined")
