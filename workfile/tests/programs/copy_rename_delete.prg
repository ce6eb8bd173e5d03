' COPY, RENAME and DELETE of one object, of name patterns (* and ?), onto
' another page and onto existing objects (merge, protect, overwrite), and
' the mistakes most likely with them.
include _wf_checks

wfcreate(wf=names, page=one) a 1990 1999
series gdp = @trend
series gdp_r = @trend * 2
series gnp = 1
series cpi = 3
scalar sc = 4
matrix(2,2) m = 1
group g gdp cpi
pagecreate(page=two) a 1990 1999
pageselect one

copy gdp gdp2
call same("sum of GDP2, a copy of GDP", @sum(gdp2), 45)
gdp2 = 0
call same("GDP after its copy changed", @sum(gdp), 45)
' the part a * stands for goes into the new name
copy gdp* keep*
call same("KEEP, a copy of GDP", @sum(keep), 45)
call same("KEEP_R, a copy of GDP_R", @sum(keep_r), 90)
call same("KEEP2, a copy of GDP2", @sum(keep2), 0)
copy g?p z?p
call same("ZDP made from GDP", @isobject("zdp"), 1)
call same("ZNP made from GNP", @isobject("znp"), 1)
copy sc sc2
call same("SC2, a copy of a scalar", sc2, 4)
copy m m2
call same("M2(2,2), a copy of a matrix", m2(2,2), 1)

' onto another page, under the same names or new ones
copy gdp* two\
copy g two\g
copy sc two\k
pageselect two
call same("GDP_R copied onto page TWO", @sum(gdp_r), 90)
call same("GDP2 copied onto page TWO", @isobject("gdp2"), 1)
call same("G copied onto page TWO", g.@count, 2)
call same("K copied onto page TWO", k, 4)
pageselect one

' onto an object that exists: merge keeps values where the source is NA
series y = 100
gdp(3) = na
copy(m) gdp y
call same("Y(1) after COPY(M)", y(1), 0)
call same("Y(3) after COPY(M), GDP being NA there", y(3), 100)
copy(p) gdp_r y
call same("Y(2) after COPY(P)", y(2), 1)
copy(o) gdp_r y
call same("Y(2) after COPY(O)", y(2), 2)
gdp(3) = 2

rename gdp_r real_gdp
call same("GDP_R after RENAME", @isobject("gdp_r"), 0)
call same("REAL_GDP after RENAME", @sum(real_gdp), 90)
rename keep* kk*
call same("KK_R after RENAME KEEP* KK*", @sum(kk_r), 90)
call same("KEEP after RENAME KEEP* KK*", @isobject("keep"), 0)
' several pairs in one RENAME
rename zdp a1 znp a2
call same("A1 and A2 after RENAME of two pairs", @isobject("a1") + @isobject("a2"), 2)
delete kk*
call same("KK, KK2, KK_R after DELETE KK*", @isobject("kk") + @isobject("kk2") + @isobject("kk_r"), 0)
delete a1 a2 sc2
call same("A1, A2, SC2 after DELETE of a list", @isobject("a1") + @isobject("a2") + @isobject("sc2"), 0)
' a pattern that matches nothing deletes nothing and is no error
delete zz*
' objects of another page, by their page's name
delete two\gdp*
pageselect two
call same("GDP, GDP2 on page TWO after DELETE TWO\GDP*", @isobject("gdp") + @isobject("gdp2"), 0)
call same("K on page TWO after DELETE TWO\GDP*", @isobject("k"), 1)
' a group keeps the name of a member deleted and takes the next object of that name
call sametext("members of G on page TWO after GDP went", g.@members, "GDP CPI ")
series gdp = 7
call same("sum of G's first member, a new GDP", @sum(g(1)), 70)
pageselect one

call fails("copy nosuch x", "NOSUCH is not defined")
call fails("copy gdp 1bad", "1BAD is an illegal or reserved name")
call fails("copy g?p z*", "source and destination patterns are not consistent")
call fails("copy gdp* x", "source and destination patterns are not consistent")
call fails("copy gdp nopage\x", "Bad object specification NOPAGE\X")
call fails("copy gdp", "Incomplete command in batch mode")
call fails("rename gdp cpi", "CPI already exists")
call fails("rename nosuch y", "NOSUCH is not defined")
call fails("rename gdp 1x", "1X is an illegal or reserved name")
call fails("delete nosuch", "NOSUCH is not defined")
call fails("delete c", "C cannot be renamed or deleted")
call fails("rename resid r2", "RESID cannot be renamed or deleted")
call same("GDP after the failures", @sum(gdp), 45)
call same("CPI after the failures", @sum(cpi), 30)

' objects of another workfile, by its name; the active workfile stays
wfcreate(wf=elsewhere, page=p) a 1990 1991
series e1 = 1
series e2 = 2
wfselect names
rename elsewhere::p\e1 f1
delete elsewhere::p\e2
copy elsewhere::p\f1 one\f1
call sametext("@WFNAME after RENAME and DELETE in another workfile", @wfname, "names")
call same("observations of F1, copied from a workfile of 1990 to 1991", @obs(f1), 2)
wfselect elsewhere
call same("E1, F1, E2 in the other workfile", 100 * @isobject("e1") + 10 * @isobject("f1") + @isobject("e2"), 10)
