' XOPEN starts R, XRUN runs R's commands with their console output in the
' link's log ("> " and the command, what R printed, "OK"), and XLOGSAVE
' writes that log to a file or a text object; XCLOSE(keeplog) keeps it.
' The numbers R prints are R's own: (1:4)^2 is 1 4 9 16.
wfcreate u 5
xopen(type=r)
xrun "x <- (1:4)^2"
xrun print(x)
xrun "cat(""a"", ""b"", sep="""")"
' Quiet calls (the alive check before each XRUN) print nothing.
xlogsave(type=textobj) logt
' The version header: R's own version string, its platform and its number.
if @len(@left(logt.@line(1), 10)) <> @len("R version ") or @left(logt.@line(1), 10) <> "R version " then
  seterr "version line: " + logt.@line(1)
endif
if @len(@left(logt.@line(3), 9)) <> @len("Version: ") or @left(logt.@line(3), 9) <> "Version: " then
  seterr "version number line: " + logt.@line(3)
endif
%want = "> x <- (1:4)^2|OK|> print(x)|[1]  1  4  9 16|OK|> cat(""a"", ""b"", sep="""")|abOK"
%got = logt.@line(4)
for !i = 5 to logt.@linecount
  %got = %got + "|" + logt.@line(!i)
next
if @len(%got) <> @len(%want) or %got <> %want then
  seterr "log: " + %got
endif
' The file forms: ".txt" is added to a name without an extension, ".rtf"
' for the rich text; a name with one keeps it.
xlogsave log
xlogsave log2.txt
xlogsave(t=rtf) log
if not @fileexist("log.txt") or not @fileexist("log2.txt") or not @fileexist("log.rtf") then
  seterr "XLOGSAVE wrote no file"
endif
' A text object replaces a matrix of the same name, whatever its type.
matrix(2, 2) m = 1
xlogsave(type=textobject) m
if m.@linecount <> logt.@linecount then
  seterr "m was not replaced by the log"
endif
' XLOG hides the log and shows a new one; XLOG(yes) twice keeps one.
xlog(no)
xlog(yes)
xlog(yes)
xlogsave(type=textobj) fresh
if fresh.@linecount <> 3 then
  seterr "a shown log starts with the version header only"
endif
xclose(keeplog)
' A new link after a kept log starts a log of its own.
xopen(r, nolog)
xlog
xrun "y <- 1"
xlogsave(type=textobj) second
if second.@linecount <> 5 then
  seterr "the second link's log"
endif
xclose
