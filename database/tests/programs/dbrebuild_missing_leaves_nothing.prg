' A DBREBUILD that fails leaves no destination behind.
include ../../../lang/tests/programs/_fn_checks
call fails("dbrebuild nosuch rebuilt", "Database not found")
if @fileexist("rebuilt.tdb") then
  seterr "the failed DBREBUILD left rebuilt.tdb"
endif
