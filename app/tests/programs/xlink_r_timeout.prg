' With "R Timeout" at 1 second a request that takes longer ends R: the call
' fails, and the next command finds R gone.
setmaxerrs 5
xopen(type=r)
xrun "Sys.sleep(10)"
xrun "1"
xclose
clearerrs
