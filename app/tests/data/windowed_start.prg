' Started without -b: the program runs in the main window, opens a
' workfile and a text window, writes its log and ends the program.
wfcreate(wf=first) a 2000 2010
series x = @trend
wfsave first_saved
wfclose
wfopen first_saved
scalar s = @sum(x)
%s = @str(s)
text notes
notes.append sum {%s}
show notes
logmode l
%w = @wfname
logmsg sum {%s} in {%w}
logsave windowed_log
exit
