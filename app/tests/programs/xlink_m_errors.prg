' The MATLAB link's refusals: XRUN with blanks only after its echo, and an
' Octave that has ended (here by its own exit), which the next XRUN reports.
setmaxerrs 10
xopen(type=m)
xrun "   "
xrun "exit"
xrun "1"
xclose
clearerrs
