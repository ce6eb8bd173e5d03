' CLOSEALL closes every window through the main frame; without windows it
' does nothing, and the workfile stays open.
wfcreate(wf=kept) a 2000 2005
series x = @trend
closeall
if @len(@lower(@wfname)) <> @len("kept") or @lower(@wfname) <> "kept" then
  seterr "CLOSEALL closed the workfile"
endif
if @sum(x) <> 15 then
  seterr "the series changed"
endif
