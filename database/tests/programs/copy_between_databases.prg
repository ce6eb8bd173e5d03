' COPY between databases: one entry under a new name, and a pattern mapped
' onto another; what the source holds stays there.
include _db_checks
wfcreate q 2000q1 2001q4
dbcreate src
dbcreate dst
series ga = @trend
series gb = 2 * @trend
store(d=src) ga gb
copy src::ga dst::first
copy src::g* dst::h*
%got = @upper(@trim(@wlookup("dst::*")))
if %got <> "FIRST HA HB" then seterr "dst holds " + %got
endif
if @upper(@trim(@wlookup("src::*"))) <> "GA GB" then seterr "the source lost entries"
endif
delete ga gb
fetch dst::hb
call is("hb at 2001q2", @elem(hb, "2001q2"), 10)
' NOERR carries the program past an entry the source lacks.
copy(noerr) src::nosuch dst::y
if @upper(@trim(@wlookup("dst::y"))) <> "" then seterr "a missing entry was copied"
endif
