' @XPUTNAMES lists the names that the open R connection holds, as R's own
' paste(ls(), collapse = " ") gives them (sorted): what XRUN defined and
' what XPUT sent. Without a connection, and after XCLOSE, it fails.
include _fn_checks
wfcreate u 3
series x = @trend
call fails("string q = @xputnames", "No external connection is open")
xopen(type=r)
call textscalar("@xputnames", "")
xrun "b <- 2"
xrun "a <- 1"
call textscalar("@xputnames", "a b")
xput x
call textscalar("@xputnames", "a b x")
xrun "rm(b)"
call textscalar("@xputnames", "a x")
xclose
call fails("string q = @xputnames", "No external connection is open")
