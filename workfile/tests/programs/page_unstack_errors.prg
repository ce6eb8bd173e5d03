' The errors of PAGEUNSTACK as one table of command lines and messages.
include _wf_checks

wfcreate(wf=unstackerr, page=u) u 4
series id = @mod(@trend, 2) + 1
series t = @floor(@trend / 2)
series dup = 1
series withna = @recode(@trend = 3, na, @trend)
series abcdefghijabcdefghijab = @trend
alpha tag = @recode(@trend < 2, "aaa", "bbb")
call fails("pageunstack", "Incomplete command in batch mode")
call fails("pageunstack id", "Incomplete command in batch mode")
call fails("pageunstack id t(-1)", "Lags/Leads not allowed in workfile indicies")
call fails("pageunstack id dup", "ID series do not uniquely identify workfile observations")
call fails("pageunstack withna t", "ID series contain one or more NAs")
call fails("pageunstack(namepat=?_*) id t", "Series specified for unstacking does not have valid values for forming series names")
call fails("pageunstack(namepat=**?) id t", "is not a valid name pattern")
call fails("pageunstack(namepat=*??) id t", "is not a valid name pattern")
' pattern 2, values 3 ("AAA"), a name of 22: 2 + 3 + 22 - 2 = 25 > 24
call fails("pageunstack tag id @ abcdefghijabcdefghijab", "One or more of the series names produced by unstacking are too long")
call expecterror
pageunstack(page=bad name) id t
call failedwith("PAGEUNSTACK(PAGE=bad name)", @lasterrstr, @errorcount, "is an illegal workfile page name")
