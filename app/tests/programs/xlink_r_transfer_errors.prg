' The refusals of XGET and XPUT. Each leaves the workfile and R as they
' were; a refusal of a workfile name, or one that R could read as code,
' never reaches R.
setmaxerrs 40
wfcreate(page=days) d5 2020-01-06 2020-01-17
series x = @trend
xopen(r)
xrun "f <- factor(c('a', 'b')); two <- list(p = 1, q = 'x')"
' XGET: the expression, the options, fdata=both without a map.
xget ""
xget(mode=sideways) f
xget(type=blob) f
xget(fdata=some) f
xget(fdata=both) f
xget(name="a b c") two
xget nosuch
if @isobject("f") then
  seterr "a refused XGET wrote into the workfile"
endif
' XPUT: options, names, kinds.
xput(colour=red) x
xput(rtype=ts) x
smpl 2020-01-06 2020-01-07 2020-01-13 2020-01-17
pagecreate(page=q) q 2000 2003
series y = 1
series z = 2
smpl 2000q1 2000q2 2001q1 2001q4
xput(rtype=ts) y
smpl @all
xput(rtype=ts) y z
matrix(2, 2) mm = 1
xput(rtype=data.frame, name=d) y mm
xput(rtype=list, name="a b") y z
xput(name="a b") y z mm
xput(name="1abc") y
xput(name="a;q") y
xput(rtype=wide) y
table tab
xput ta*
xput log(y)+*2
' The message of a bad expression is in the link's log too.
xlogsave(type=textobj) lg
if @len(lg.@line(lg.@linecount)) <> @len("Could not evaluate the following expression: log(y)+*2.") or lg.@line(lg.@linecount) <> "Could not evaluate the following expression: log(y)+*2." then
  seterr "log line: " + lg.@line(lg.@linecount)
endif
xput y @drop y
' XGET of several objects goes on past one that fails and names it at the
' end; the others arrive.
scalar p = 5
xget(mode=protect) two
if p <> 5 or q <> "x" then
  seterr "XGET of the list with one protected name"
endif
xrun "stopifnot(!exists('y'), !exists('d'), !exists('two_p'))"
xclose
clearerrs
