' PAGEAPPEND's object choices: ALLOBJ brings the source's other objects
' too (a matrix whose name is taken arrives as M_A, a free name as it is;
' the coefficient vector C never comes), while by default only series come.
' Names after the source append just the listed objects, wildcards
' expanded: the other series stay out.
include _wf_checks

wfcreate(wf=objects, page=dest) u 2
series x = @trend + 1
matrix(1, 2) m
m.fill 7, 8

pagecreate(page=src) u 3
series x = 10 * (@trend + 1)
series y1 = 1
series y2 = 2
series z = 3
matrix(2, 2) m
m.fill 1, 2, 3, 4
matrix(1, 1) k
k.fill 5
c(1) = 99

' by default only the series come
pagecreate(page=plain) u 1
pageappend src
call same("@OBSRANGE after the series append", @obsrange, 4)
call same("K not brought without ALLOBJ", @isobject("k"), 0)
call same("Z brought by default", @isobject("z"), 1)

pageselect dest
pageappend(allobj) src
call same("@OBSRANGE after ALLOBJ", @obsrange, 5)
call same("X continued at row 3", x(3), 10)
call same("X continued at row 5", x(5), 30)
call same("Z new, NA on an old row", z(1), na)
call same("K copied under its own name", k(1, 1), 5)
call same("M kept in the destination", m(1, 2), 8)
call same("the source's M arrives as M_A", @rows(m_a), 2)
call same("M_A holds the source's values", m_a(2, 2), 4)
call same("C is the destination's own", c(1), 0)

' listed objects: X and the Y series by wildcard, nothing else
pagecreate(page=listed) u 2
series x = -1
pageappend src x y*
call same("@OBSRANGE after the listed append", @obsrange, 5)
call same("X continued by the listed append", x(4), 20)
call same("Y2 brought by the wildcard", y2(5), 2)
call same("Y1 NA on an old row", y1(2), na)
call same("Z not listed", @isobject("z"), 0)
call same("M not listed", @isobject("m"), 0)
