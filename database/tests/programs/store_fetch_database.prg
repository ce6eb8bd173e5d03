' STORE puts a series, an alpha series, a matrix and a sample into a native
' database; FETCH brings each back with its contents.
wfcreate a 2000 2009
dbcreate macro
series x = @trend * 2
alpha names = "n" + @str(@trend)
matrix(2, 2) m = 3
m(2, 1) = 7
sample early 2000 2004
store(d=macro) x names m early
delete x names m early
fetch(d=macro) x names m early
if @elem(x, "2009") <> 18 then seterr "series values lost"
endif
if @elem(names, "2003") <> "n3" then seterr "alpha values lost"
endif
if m(2, 1) <> 7 then seterr "matrix values lost"
endif
smpl early
if @obssmpl <> 5 then seterr "sample range lost"
endif
smpl @all
' Names in the target form, and a pattern fetched from the database.
series y = 5
store macro::y
delete x y
fetch macro::?
if @elem(y, "2001") <> 5 then seterr "pattern fetch lost Y"
endif
if @elem(x, "2001") <> 2 then seterr "pattern fetch lost X"
endif
