' DBCOPY, DBRENAME, DBPACK and DBDELETE work on the files of a whole
' database: a rename keeps the folder and the extension whatever the new
' name carries, and a delete removes the record file.
dbcreate alpha
dbcopy alpha beta
if @fileexist("beta.tdb") = 0 then seterr "DBCOPY wrote no beta.tdb"
endif
if @fileexist("alpha.tdb") = 0 then seterr "DBCOPY lost its source"
endif
dbcreate data/gamma.tdb
dbrename data/gamma.tdb elsewhere/delta.xyz
if @fileexist("data/delta.tdb") = 0 then seterr "DBRENAME moved the database or changed its extension"
endif
if @fileexist("data/gamma.tdb") then seterr "DBRENAME left the old name"
endif
dbpack alpha
dbdelete beta
if @fileexist("beta.tdb") then seterr "DBDELETE left beta.tdb"
endif
