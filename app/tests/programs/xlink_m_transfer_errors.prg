' The refusals of XGET and XPUT over the MATLAB link.
setmaxerrs 20
wfcreate u 3
series x = @trend
alpha a = "s"
matrix(3, 2) m = 1
xopen(type=m)
xrun "cc = {1, {2}}; taken = 1;"
xget cc
xget(workspace=elsewhere) x
xget ""
xput(mtype=matrix, name=both) x a
xput(mtype=matrix, name=mixed) x m
xput(mtype=tree) x
xput(mtype=cell) x a
xput(mode=protect, name=taken) x
xput(colour=red) x
'' A variable Octave does not have is no error of the program: the log says so.
xget nothing_here
xlogsave(type=textobj) logt
if @len(logt.@line(logt.@linecount)) <> @len("GetWorkspaceData returned an error.") or logt.@line(logt.@linecount) <> "GetWorkspaceData returned an error." then
  seterr "log: " + logt.@line(logt.@linecount)
endif
xclose
clearerrs
