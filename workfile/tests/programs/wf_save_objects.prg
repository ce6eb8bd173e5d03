' Every kind of object built today written by WFSAVE and read back by
' WFOPEN with its type and values: series (with NA and a label), alpha
' series (with an empty text), a formula series, a value map and a series
' that uses it, a group, a matrix, vectors, a symmetric matrix, a
' coefficient vector, a scalar, a string, a string vector, sample objects
' and the page's sample, a table, a text object and a link; on a workfile of
' three pages, one of them a dated panel.
include _wf_checks

subroutine kind(string %name, string %want)
  %wf_type = {%name}.@dtype
  call sametext("the type of " + %name, %wf_type, %want)
endsub

wfcreate(wf=objects, page=main) a 1990 1999
series s1 = @trend * 1.5
s1(3) = na
s1.label(d) Real output
alpha a1 = "t" + @str(@trend)
a1(2) = ""
frml twice = s1 * 2
valmap v1
v1.append 0 none 1 "one item" 2 two
series coded = @mod(@trend, 3)
coded.map v1
group g1 s1 coded
matrix(2,3) m1
m1(1,1) = 1
m1(2,3) = -2.5
vector(3) vv = 2
vv(3) = na
rowvector(2) rv = 3
sym(2) sy = 1
sy(2,1) = 7
coef(4) cf = 5
cf(2) = 0.125
scalar sc = 3.25
string st = "hello world"
svector(3) sv
sv(1) = "first"
sv(3) = "third"
sample sm 1991 1993 if s1 > 1
table(2,2) tb
tb(1,1) = "cell"
tb(2,2) = 4.5
%cell = tb(2,2)
text tx
tx.append first line
tx.append Second line
smpl 1992 1997
pagecreate(page=quarters) q 1990 1991
series z = @trend
pagecreate(page=panel) a 2000 2004 3
series p = @crossid * 100 + @trend
pageselect main
link lk
lk.linkto quarters\z
wfsave objects
wfclose

wfopen objects
call sametext("@PAGELIST", @pagelist, " MAIN QUARTERS PANEL")
call sametext("the active page", @pagename, "MAIN")
call kind("s1", "SERIES")
call kind("a1", "ALPHA")
call kind("twice", "SERIES")
call kind("v1", "VALMAP")
call kind("g1", "GROUP")
call kind("m1", "MATRIX")
call kind("vv", "VECTOR")
call kind("rv", "ROWVECTOR")
call kind("sy", "SYM")
call kind("cf", "COEF")
call kind("sc", "SCALAR")
call kind("st", "STRING")
call kind("sv", "SVECTOR")
call kind("sm", "SAMPLE")
call kind("tb", "TABLE")
call kind("tx", "TEXT")
call kind("lk", "LINK")

' the page's sample comes back with the page
call sametext("the page's sample", @pagesmpl, "1992 1997")
call same("@OBSSMPL", @obssmpl, 6)
smpl @all
call same("S1 in 1990", s1(1), 0)
call same("S1 in 1992", s1(3), na)
call same("S1 in 1999", s1(10), 13.5)
call same("observations of S1", @obs(s1), 9)
call sametext("the description of S1", s1.@description, "Real output")
call sametext("A1 in 1990", a1(1), "t0")
call sametext("A1 in 1991", a1(2), "")
call sametext("A1 in 1999", a1(10), "t9")
' the formula still follows its series
call same("TWICE in 1999", twice(10), 27)
s1(10) = 20
call same("TWICE after S1 changed", twice(10), 40)
alpha labels = @map(coded)
call sametext("the label of 0", labels(1), "none")
call sametext("the label of 1", labels(2), "one item")
call sametext("the label of 2", labels(3), "two")
call same("G1.@COUNT", g1.@count, 2)
call sametext("G1's members", g1.@members, "S1 CODED ")
call same("rows of M1", @rows(m1), 2)
call same("columns of M1", @columns(m1), 3)
call same("M1(1,1)", m1(1,1), 1)
call same("M1(2,3)", m1(2,3), -2.5)
call same("M1(1,2)", m1(1,2), 0)
call same("VV(1)", vv(1), 2)
call same("VV(3)", vv(3), na)
call same("RV(2)", rv(2), 3)
call same("rows of the row vector RV", @rows(rv), 1)
call same("columns of the row vector RV", @columns(rv), 2)
call same("SY(1,2), the mirror of SY(2,1)", sy(1,2), 7)
call same("SY(2,2)", sy(2,2), 1)
call same("CF(2)", cf(2), 0.125)
call same("rows of CF", @rows(cf), 4)
call same("SC", sc, 3.25)
call sametext("ST", st, "hello world")
call sametext("SV(1)", sv(1), "first")
call sametext("SV(2)", sv(2), "")
call sametext("SV(3)", sv(3), "third")
call same("rows of SV", @rows(sv), 3)
call sametext("TB(1,1)", tb(1,1), "cell")
call sametext("TB(2,2), as before the save", tb(2,2), %cell)
call same("lines of TX", tx.@linecount, 2)
call sametext("line 2 of TX", tx.@line(2), "Second line")
call same("LK in 1991, the mean of Z over 1991", lk(2), 5.5)
smpl sm
call same("observations of sample SM", @obssmpl, 2)
call sametext("the first of sample SM", @otods(1), "1991")
smpl @all

pageselect quarters
call same("Z on the quarterly page", @sum(z), 28)
pageselect panel
call same("@ISPANEL of the panel page", @ispanel, 1)
call same("@OBSRANGE of the panel page", @obsrange, 15)
call sametext("@OTOD(6), the second cross-section's first", @otod(6), "2000")
call same("P of the second cross-section's last", p(10), 204)
call same("sum of P", @sum(p), 3030)
smpl 2003 2004
call same("SMPL 2003 2004 on the reopened panel", @obssmpl, 6)
