' The program's message log: LOGMODE switches its channels (LOGMSG,
' STATUSLINE, PROGRAM lines, ERROR; ERROR alone is on when a run starts),
' LOGMSG and STATUSLINE write to it, LOGCLEAR empties it, and LOGSAVE writes
' it to a text file (".txt" added to a name without extension) or to a text
' object. The files written are compared with prg_out_log.expected/.
include _fn_checks
wfcreate u 2
logmsg not kept: the LOGMSG channel is off
logmode logmsg
logmsg kept:   a line with "quotes" and  blanks
statusline "not kept: the STATUSLINE channel is off"
logmode +s
statusline "kept: a status-line message"
logmode -s +program
!x = 1
series y = !x + 1
logmode -p
setmaxerrs 2
scalar bad = nosuch
clearerrs
logsave first
logclear
logmsg kept: the first line after LOGCLEAR
' DEBUG locks the ERROR channel on, but -ALL still switches it off
logmode -all +debug -e
scalar bad = nosuch2
clearerrs
logmode -all +l
scalar bad = nosuch3
clearerrs
setmaxerrs 1
logsave(type=text) second.log
logsave(type=textobj) logtext
if logtext.@linecount <> 2 or logtext.@line(1) <> "kept: the first line after LOGCLEAR" then
  call fail("the log as a text object has " + @str(logtext.@linecount) + " lines, the first [" + logtext.@line(1) + "]")
endif
