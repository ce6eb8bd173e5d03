' CHECKTXUPDATE DEBUG writes the check's steps to "TXUpdateLog.out" in the
' temporary folder: the line of 41 dashes first, then why the check could
' not start (error 2301 without a visible main frame), each line behind a
' time stamp "yyyy-mm-dd hh:mm:ss -- ".
wfcreate u 1
setmaxerrs 2
checktxupdate debug
if @errorcount <> 1 or @lasterrnum <> 2301 then
  seterr "a run without windows did not refuse the check with error 2301"
endif
clearerrs
setmaxerrs 1
%log = @temppath + "/TXUpdateLog.out"
if not @fileexist(%log) then
  seterr "no update log in " + @temppath
endif
text steps
steps.append(file) %log
svector lines = steps.@svectornb
if @rows(lines) <> 2 then
  seterr "the log holds " + @str(@rows(lines)) + " lines, not 2"
endif
%first = lines(1)
%second = lines(2)
if @mid(%first, 20, 4) <> " -- " or @mid(%first, 24) <> "-----------------------------------------" then
  seterr "the first log line is " + %first
endif
if @len(@mid(%second, 24)) <> @len("Cannot check for update while Tamrix is not visible") or @mid(%second, 24) <> "Cannot check for update while Tamrix is not visible" then
  seterr "the second log line is " + %second
endif
