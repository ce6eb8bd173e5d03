' PRINT of a list of objects: tables and texts print each in the order
' named, not the first alone; series print together as one group. A list
' of objects of different kinds is refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
series a = @trend + 1
series b = 10 * a
table(1, 1) t1
t1(1, 1) = "first table"
table(1, 1) t2
t2(1, 1) = "second table"
text x1
x1.append first text
text x2
x2.append second text
output(t) printed
print t2 t1
print x1 x2
print a b
output off
call fails("print t1 x1", "Your list contains more than one type of Object")
