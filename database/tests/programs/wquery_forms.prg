' The query forms of @WQUERY, alone and joined by AND, OR and NOT, against a
' database of known objects: a name pattern after = or <> selects as the
' name's wildcards say (in any case), as MATCHES does for names; fields by
' their values (type, freq) and the description by its words.
include _db_checks

wfcreate(wf=q, page=mon) m 2000m1 2001m12
series xm = @trend
xm.label(d) Exports by month
pagecreate(page=qtr) q 2000 2001
series xq = @trend
series yq = 1
yq.label(d) Yield of the quarter
pagecreate(page=ann) a 2000 2001
series za = 2
alpha ta = "t"
scalar sc1 = 3
matrix(2, 2) m1 = 1
dbcreate forms
store(d=forms) mon\xm qtr\xq qtr\yq za ta sc1 m1

' Each query with the names it selects, as a sorted word list.
subroutine selects(string %query, string %want)
  %got = @wsort(@lower(@wquery("forms", %query)))
  if %got <> @wsort(%want) then
    %db_m = "@wquery(forms, " + %query + ") gives [" + %got + "], not [" + %want + "]"
    seterr %db_m
  endif
endsub

call selects("name=x*", "xm xq")
call selects("name=?q", "xq yq")
call selects("NAME=X*", "xm xq")
call selects("name=xq", "xq")
call selects("name<>x*", "yq za ta sc1 m1")
call selects("name<>xq", "xm yq za ta sc1 m1")
call selects("name matches x*", "xm xq")
call selects("type=series", "xm xq yq za")
call selects("type=scalar", "sc1")
call selects("type<>series", "ta sc1 m1")
call selects("freq=q", "xq yq")
call selects("freq=m", "xm")
call selects("name=x* and freq=m", "xm")
call selects("name=x* or type=scalar", "xm xq sc1")
call selects("name=* and not type=series", "ta sc1 m1")
call selects("not name=x*", "yq za ta sc1 m1")
call selects("name=*q and not name=x*", "yq")
call selects("(name=x* or name=y*) and freq=q", "xq yq")
call selects("name=x* or name=y* and freq=q", "xm xq yq")
call selects("not (name=x* or type<>series)", "yq za")
call selects("description matches exports", "xm")
call selects("description matches yield or name=z*", "yq za")
call selects("name=nothing*", "")
