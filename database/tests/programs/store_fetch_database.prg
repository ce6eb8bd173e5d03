' STORE puts a series, an alpha series, a matrix and a sample into a native
' database; FETCH brings each back with its contents.
include _db_checks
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
call is("x at 2009", @elem(x, "2009"), 18)
if @elem(names, "2003") <> "n3" then seterr "alpha values lost"
endif
call is("m(2, 1)", m(2, 1), 7)
smpl early
if @obssmpl <> 5 then seterr "sample range lost"
endif
smpl @all
' Names in the target form, and a pattern fetched from the database.
series y = 5
store macro::y
delete x y
fetch macro::?
call is("y at 2001", @elem(y, "2001"), 5)
call is("x at 2001", @elem(x, "2001"), 2)
