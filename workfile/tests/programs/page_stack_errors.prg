' The errors of PAGESTACK as one table of command lines and messages.
include _wf_checks

wfcreate(wf=stackerr, page=u) u 4
series gdpus = 1
series gdpuk = 2
alpha gdpfr = "x"
series xus = 1
alpha xuk = "a"
call fails("pagestack", "Incomplete command in batch mode")
call fails("pagestack us", "Two or more IDs are required for procedure")
call fails("pagestack gdp?*", "Invalid ID list")
call fails("pagestack gdp?", " matches a mix of alpha and numeric series")
call fails("pagestack us uk @ x??", "is not a valid name pattern")
call fails("pagestack us uk @ x?", "specifies a mix of alpha and numeric series")
call expecterror
pagestack(page=bad name) us uk @ gdp?
call failedwith("PAGESTACK(PAGE=bad name)", @lasterrstr, @errorcount, "is an illegal workfile page name")
%long = "w"
for !i = 1 to 260
  %long = %long + "w"
next
call expecterror
pagestack(wf={%long}) us uk @ gdp?
call failedwith("PAGESTACK(WF=long)", @lasterrstr, @errorcount, "Workfile name or path too long")
