' For prg_run_version.prg: what braces inside double quotes and a bare
' string variable in a command give in this run.
%s = "abc"
string inquotes = "x{%s}y"
logclear
logmode l
logmsg %s
logsave(type=textobj) logged
