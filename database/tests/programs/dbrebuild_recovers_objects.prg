' DBREBUILD makes a new database of every object the old one's record file
' gives: five series of a database whose index files are gone come back in
' the new one, each with its values. (It once rebuilt the new, empty
' database into the old one, and ended with status 0 and nothing in it.)
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 2000
dbcreate nd
for !i = 1 to 5
  series s{!i} = @trend * !i
  store(d=nd) s{!i}
next
close nd
' The indexes lost: only the record file is left to read.
shell rm nd.e0 nd.e1a nd.e1b
dbrebuild nd nd2
if @len(@upper(@trim(@wlookup("nd2::*")))) <> @len("S1 S2 S3 S4 S5") or @upper(@trim(@wlookup("nd2::*"))) <> "S1 S2 S3 S4 S5" then
  seterr "the rebuilt database holds " + @wlookup("nd2::*")
endif
delete s*
for !i = 1 to 5
  fetch(d=nd2) s{!i}
  ' @trend over 1990-2000 is 0..10, so s_i sums to 55 i.
  call near("@sum(s" + @str(!i) + ")", 55 * !i, 1e-12)
next
