' Long logs and texts built a line at a time: the status of every pass of a
' loop of 200,000 passes reaches the saved log, and a text object given
' 50,000 lines holds each of them, through the many times both grow.
include _fn_checks
wfcreate u 2

logclear
logmode +s
!t = 0
for !j = 1 to 200000
  !t = !t + !j
next
logmode -s
logsave(type=text) longlog
if !t <> 20000100000 then
  call fail("the logged loop's sum: " + @str(!t))
endif

' The status of !t = 0, the FOR line, a status for each pass, the empty end
text saved
saved.append(file) longlog.txt
if saved.@linecount <> 200003 then
  call fail("lines of the saved log: " + @str(saved.@linecount))
endif
if saved.@line(2) <> "FOR !J = 1 TO 200000" or saved.@line(200002) <> "!T successfully computed" then
  call fail("the saved log's lines: " + saved.@line(2) + " / " + saved.@line(200002))
endif

text built
for !i = 1 to 50000
  built.append line {!i} of the text
next
if built.@linecount <> 50000 then
  call fail("lines of the built text: " + @str(built.@linecount))
endif
if built.@line(1) <> "line 1 of the text" or built.@line(50000) <> "line 50000 of the text" then
  call fail("the built text's lines: " + built.@line(1) + " / " + built.@line(50000))
endif
