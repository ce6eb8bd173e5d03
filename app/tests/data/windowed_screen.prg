' Started without -b under an X server: the windows come up, a marker file
' says so, and the program waits until it is told to stop, then ends.
' Its argument is the folder to work in.
cd %0
wfcreate(wf=screen) q 2000 2010
series y = @trend * 2
text notes
notes.append The windows are up.
show notes
show y
text marker
marker.append up
marker.save windows_up.txt
!waited = 0
while @fileexist("stop") = 0 and !waited < 600
  sleep 100
  !waited = !waited + 1
wend
logmode l
logmsg stopped after {!waited}
logsave screen_log
exit
