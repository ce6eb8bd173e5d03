' An R that has ended leaves the link open but dead: the next command says
' so with error 2294 and echoes nothing; XCLOSE still closes it, and a new
' XOPEN starts a fresh R.
setmaxerrs 5
xopen(r)
xrun "quit(save=""no"")"
xrun "1"
xclose
xopen(r)
xrun "z <- 3"
wfcreate u 2
xlogsave(type=textobj) logt
if @len(logt.@line(4)) <> @len("> z <- 3") or logt.@line(4) <> "> z <- 3" then
  seterr "fresh R: " + logt.@line(4)
endif
xclose
clearerrs
