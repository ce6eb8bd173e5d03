' expect: No Database was specified
' A program cannot be asked for what HFETCH and HLABEL lack: without a
' database option or a HAVERDIR.ini in the settings folder, or without a
' series name, the command fails instead of ending as though it had fetched.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 1995q1 2000q4
call fails("hfetch(data/haver/first)", "No object specified")
call fails("hlabel gdp", "No Database was specified")
hfetch gdp ' stops here
