' expect: NOSUCH not found in database
' A series neither listed database holds stops the command.
' needs library: dbengine/tests/vendor/libDLXAPI32.so
wfcreate q 1995q1 2000q4
hfetch(data/haver/first, data/haver/second) gdpq nosuch ' stops here
