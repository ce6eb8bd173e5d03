' A loop's statements report their results on every pass. With the
' STATUSLINE channel on the log keeps one line for each statement run, in
' the order they ran, and the lines written between them in their places:
' LOGMSG, a command's status line, an error the run went past (also one
' of the statement itself), another statement's result. The files written are compared with
' prg_out_log_loop.expected/; a long loop is checked line by line.
include _fn_checks
wfcreate u 2
logmode +s +l
!s = 0
for !i = 1 to 3
  !s = !s + !i
next
logmsg between
for !i = 1 to 2
  !s = !s + !i
  !s = !s + 1
  !t = !s
  statusline "a command"
next
setmaxerrs 3
for !i = 1 to 2
  !s = !s + !i
  scalar bad = nosuch
  clearerrs
next
' a statement that fails on its third pass, its second result held
!s = 1
for !i = 1 to 4
  !s = !s / (3 - !i)
next
clearerrs
setmaxerrs 1
logsave(type=text) short
logclear
for !i = 1 to 50000
  !s = !s + 1
next
logmsg after
logsave(type=textobj) longlog
if longlog.@linecount <> 50002 then
  call fail("the long loop's log has " + @str(longlog.@linecount) + " lines")
endif
for !k = 2 to 50001
  if @len(longlog.@line(!k)) <> @len("!S successfully computed") or longlog.@line(!k) <> "!S successfully computed" then
    call fail("line " + @str(!k) + " of the long loop's log is [" + longlog.@line(!k) + "]")
  endif
next
if longlog.@line(1) <> "FOR !I = 1 TO 50000" or longlog.@line(50002) <> "after" then
  call fail("the long loop's log begins [" + longlog.@line(1) + "] and ends [" + longlog.@line(50002) + "]")
endif
