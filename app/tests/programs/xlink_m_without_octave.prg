' Without the program of the "MATLAB Program" setting, XOPEN(type=m) cannot
' create the server and leaves no link.
setmaxerrs 5
xopen(type=m)
xrun "1"
clearerrs
