' With the "R Program" setting naming no program, XOPEN fails with "Failed
' to initialize R" and leaves no link: the next command finds none open.
setmaxerrs 5
xopen(type=r)
xrun "1"
clearerrs
