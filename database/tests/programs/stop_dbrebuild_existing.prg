' expect: Database already exists:
' DBREBUILD makes its destination: one that exists is refused and the
' source is not rebuilt into it.
dbcreate source
dbrebuild source copy1
if @fileexist("copy1.tdb") = 0 then seterr "DBREBUILD made no copy1.tdb"
endif
dbrebuild source copy1 ' stops here
