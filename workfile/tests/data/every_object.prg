' Every kind of object a page saves today, written by the save before it
' wrote large records piece by piece: every_object.wf1 is what this
' program saved then, the fixture the save is compared with byte for byte.
wfcreate(wf=every) q 1990q1 1999q4
series x = @recode(@trend = 2, na, @trend + 0.5)
alpha a = "text " + @str(@trend)
matrix(3,2) m
m.fill 1.5, na, 1.5, 1.5, 1.5, 1.5
vector(4) v = 2
sym(3) s = 1
coef(3) cf = 0.25
scalar sc = 3.75
string st = "a string"
group g x
sample smp 1991q1 1995q4
valmap vm
vm.append 1 one
table(2,2) tb
tb(1,1) = "cell"
text tx
tx.append some text
series y = x * 2
y.label(d) doubled
wfsave every_object.wf1
