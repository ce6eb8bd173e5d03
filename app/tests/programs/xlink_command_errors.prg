' The refusals of the commands that drive an outside program, in the order
' XOPEN checks them, and what each command says without an open link. Every
' refusal leaves the link as it was: after the XOPEN errors none is open, and
' after the ones below the open R link still answers.
setmaxerrs 40
' Without a link, every word but XOPEN: "No external connection is open".
xclose
xrun "1"
xget x
xput x
xlog
xlogsave log
' XOPEN: the type is missing, capital R is no type, and the case word is
' checked before any link is touched.
xopen
xopen(type=R)
xopen(type=r, case=x)
xopen(r, case=sideways)
xrun "1"
' With R open, nolog first: XLOGSAVE needs the log.
xopen(r, nolog, case=upper)
xlogsave log
xlog
xlog(maybe, yes)
' XRUN with blanks only, and an error of R's own.
xrun "   "
xrun "stop(""no such thing"")"
' XLOGSAVE: the type is blank, unknown, or an option is unknown; the file
' and object names are missing.
xlogsave(type=pdf) log
xlogsave(t=" ") log
xlogsave(size=3) log
xlogsave
xlogsave(type=textobj)
' A text object needs a workfile.
xlogsave(type=textobj) logt
' XOPEN closes the open link first, also when the new type is refused.
xopen(type=q)
xrun "1"
clearerrs
' XOPEN and XCLOSE pass over the options they do not read, each named;
' the link opens and closes as without them, and KEEPLOG is XOPEN's too.
xopen(r, nolog, nosuch, lags=2, keeplog)
xrun "1"
xclose(zz)
xrun "1"
clearerrs
