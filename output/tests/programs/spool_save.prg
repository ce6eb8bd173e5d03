' SAVE of a spool: plain text by default with the format's extension added
' when the name has none (the name keeps its typed case), titles and comment
' lines on request, CSV and RTF with T=, a child spool written in place, a
' graph only in RTF.
' The likely mistakes: no file name, a bad T= value, an unknown option.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(2,2) t1
t1(1,1) = "a"
t1(1,2) = "b"
t1(2,1) = 1
t1(2,2) = 2
text tx
tx.append hello
spool s
s.append t1 tx
s.comment tx "about tx"
s.save Plain
' in a batch run nobody answers the prompt: the name and options stand
s.save(prompt) Prompted
s.save(title) Titled
s.save(title, comment) Commented
s.save(t=csv, title) Sheet
s.save(t=rtf) Doc
' titles end their line with the RTF break itself
s.save(t=rtf, title) TitledDoc
s.save(t=text) Named.rtf
s.save(title, -title) Untitled
' with DISPLAYNAMES the display name is the title, as typed
s.displayname tx "Greeting Line"
s.options displaynames
s.save(title) Shown
s.options -displaynames
spool outer
outer.append s
outer.save(title) Nested
' a graph is its title alone in text, and the spool keeps its own copy
series x = @trend
freeze(g) x.line
spool sg
sg.append t1 g tx
delete g
call textscalar("sg.@objtype(2)", "GRAPH")
sg.save(title) WithGraph
sg.save(t=rtf) GraphDoc
call fails("s.save", "Filename not specified")
call fails("s.save(t=html) bad", "Invalid file type specifier")
call fails("s.save(colour) bad", "COLOUR is an unrecognized option for SAVE")
call fails("s.save nosuchfolder/s.rtf", "s.rtf - No such file or directory")
