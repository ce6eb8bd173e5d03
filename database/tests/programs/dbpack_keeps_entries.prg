' Packing a database (DBPACK, the command of the database window's Pack
' procedure) reclaims the room of deleted entries and keeps every entry
' that is left: after a delete and a pack the remaining series fetch with
' their values, the deleted one stays gone, and the database takes new
' entries. Packing a database that is not there is an error.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 2000 2004
dbcreate packed
series a1 = 1.5 * @trend
series a2 = @trend^2
series b1 = -3
store(d=packed) a1 a2 b1
delete packed::a2
dbpack packed
if @len(@upper(@trim(@wlookup("packed::*")))) <> @len("A1 B1") or @upper(@trim(@wlookup("packed::*"))) <> "A1 B1" then
  seterr "after DBPACK the database holds " + @wlookup("packed::*")
endif
delete a1 a2 b1
fetch(d=packed) a1 b1
' @trend over 2000-2004 is 0..4: a1 = 0, 1.5, ..., 6; b1 = -3 throughout.
call near("@sum(a1)", 15, 1e-12)
call near("@max(a1)", 6, 1e-12)
call near("@sum(b1)", -15, 1e-12)
call fails("fetch(d=packed) a2", "PACKED::A2 was not found")
series c1 = 7
store(d=packed) c1
dbpack packed
delete c1
fetch(d=packed) c1
call near("@sum(c1)", 35, 1e-12)
call fails("dbpack nothere", "nothere.tdb' does not exist")
