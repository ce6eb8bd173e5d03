' File names typed in a UTF-8 program reach the file system as UTF-8,
' whichever form the program keeps them in: Cyrillic and CJK names (kept as
' UTF-8) and an accented one (kept in the code page) are written by SAVE,
' WFSAVE and a text's SAVE, read back by WFOPEN and @FILEEXIST, and found
' by a checker that spells the names as code points.
wfcreate u 3
series x = @trend
table t
t(1,1) = "日本"
t.save(t=csv) "отчёт.csv"
t.save(t=csv) "café.csv"
text notes
notes.append "a line"
notes.save "日本.txt"
wfsave "файл.wf1"
wfclose
wfopen "файл.wf1"
if @sum(x) <> 3 then
  seterr "the workfile named in Cyrillic did not read back"
endif
if @fileexist("отчёт.csv") = 0 or @fileexist("café.csv") = 0 or @fileexist("日本.txt") = 0 then
  seterr "@FILEEXIST misses a file just written"
endif
%checker = "/usr/bin/python3 """ + @linepath + "data/files_named_in_utf8.py"""
shell {%checker}
