' The mistakes most likely with LOGSAVE: no file name, an empty or unknown
' type, a text object that would replace the residuals series. Each fails
' with its own message and the program goes on.
include _fn_checks
wfcreate u 2
series resid = 0
logmode l
logmsg a line
call fails("logsave", "must be specified")
call fails("logsave(type=) mylog", "type cannot be blank")
call fails("logsave(type=html) mylog", "html is not a recognized type")
call fails("logsave(type=textobj) resid", "RESID cannot be overwritten")
wfclose
call fails("logsave(type=textobj) mylog", "No active workfile")
