' TIC, TOC and SLEEP: @TOC gives 0 before any TIC, SLEEP 300 waits at least
' 0.3 seconds, TIC starts the clock afresh, TOC writes the elapsed time as
' a status-line message, and STATUSLINE writes its text without quotes.
include _fn_checks
wfcreate u 2
!before = @toc
tic
sleep 300
!slept = @toc
tic
!again = @toc
logmode statusline
toc
statusline "all done:  100%"
logsave(type=textobj) messages
if !before <> 0 then
  call fail("@TOC before TIC gives " + @str(!before))
endif
if !slept < 0.3 or !slept > 60 then
  call fail("SLEEP 300 took " + @str(!slept) + " seconds")
endif
if !again > !slept then
  call fail("TIC did not start the clock afresh: " + @str(!again) + " seconds")
endif
if messages.@linecount <> 2 or @instr(messages.@line(1), "Elapsed time in seconds = ") <> 1 then
  call fail("TOC wrote [" + messages.@line(1) + "]")
endif
if @len(messages.@line(2)) <> @len("all done:  100%") or messages.@line(2) <> "all done:  100%" then
  call fail("STATUSLINE wrote [" + messages.@line(2) + "]")
endif
