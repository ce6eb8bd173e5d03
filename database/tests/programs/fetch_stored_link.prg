' A stored link series fetched into a page reads its source from there:
' the page of the fetch is its own, with that page's observation count.
include _db_checks
wfcreate(wf=linked, page=q) q 2000 2001
series x = @trend
pagecreate(page=a) a 2000 2002
link lx
lx.linkto q\x
dbcreate links
store(d=links) lx
delete lx

' Back into a page of the same range: averages of 0..3 and 4..7.
fetch(d=links) lx
series y = lx
call is("2000 in the page of the store", @elem(y, "2000"), 1.5)
call is("2001 in the page of the store", @elem(y, "2001"), 5.5)
call isna("2002 in the page of the store", @elem(y, "2002"))

' Into a longer page made after the store.
pagecreate(page=long) a 1995 2010
fetch(d=links) lx
series y = lx
call isna("1995 in the longer page", @elem(y, "1995"))
call is("2001 in the longer page", @elem(y, "2001"), 5.5)
call isna("2010 in the longer page", @elem(y, "2010"))
call is("the longer page's observations", @rows(lx), 16)
