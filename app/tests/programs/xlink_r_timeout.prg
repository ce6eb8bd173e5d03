' With "R Timeout" at 1 second a request that takes longer ends R: the call
' fails, and the next command finds R gone; nothing of R stays behind.
setmaxerrs 5
xopen(type=r)
xrun "Sys.sleep(10)"
xrun "1"
xclose
clearerrs
' R's own temporary folder (Rtmp...) went with the link, though R was ended
' before it could remove it.
shell test -z "$(ls -d "$TMPDIR"/Rtmp* 2>/dev/null)"
