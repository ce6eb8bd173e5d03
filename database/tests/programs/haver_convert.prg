' HCONVERT copies every readable series of a Haver database into a
' database of the program and counts the ones it could not read.
' needs library: dbengine/tests/vendor/libDLXAPI32.so
include _db_checks
dbcreate copied
setmaxerrs 2
hconvert data/haver/nonstandard copied
if @errorcount <> 1 then seterr "HCONVERT over three unreadable series raised no error"
endif
clearerrs
setmaxerrs 1
wfcreate a 1999 2002
fetch copied::good
call is("good in 2001", @elem(good, "2001"), 2.5)
