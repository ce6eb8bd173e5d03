' DBSELECT makes a database the default one, which "_DEF_DB_" then names.
dbcreate macro
dbselect macro
if @wlookup("_def_db_::*") <> "" then seterr "the default database lists objects"
endif
