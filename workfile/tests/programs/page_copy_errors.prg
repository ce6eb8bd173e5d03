' The errors of PAGECOPY as one table of command lines and messages.
include _wf_checks

wfcreate(wf=copyerr, page=src) u 10
series x = @trend
call fails("pagecopy(smpl=if x > 100)", "Workfile contraction would leave no observations")
call fails("pagecopy(prob=500)", "Bad specification of random subsample criteria")
call expecterror
pagecopy(page=bad name) x
call failedwith("PAGECOPY(PAGE=bad name)", @lasterrstr, @errorcount, "is an illegal workfile page name")
%long = "w"
for !i = 1 to 260
  %long = %long + "w"
next
call expecterror
pagecopy(wf={%long}) x
call failedwith("PAGECOPY(WF=long)", @lasterrstr, @errorcount, "Workfile name or path too long")
call same("the source keeps no temporary series", @isobject("obsid"), 0)
