' PROGRAM opens the editor window of a program file: on a name the folder
' lacks, a new program whose first save makes NAME.prg; on a file the folder
' holds, the file's own lines; without a name, an untitled program. A run
' without windows shows none of them and goes on; nothing is written, and a
' file that is there keeps its lines.
include _fn_checks
wfcreate u 1
text t
t.append series kept = 1
t.save kept.prg
program fresh
program kept
program
program "spaced name"
if @fileexist("fresh.prg") or @fileexist("spaced name.prg") then
  call fail("PROGRAM wrote a file before anything was saved")
endif
if not @fileexist("kept.prg") then
  call fail("the program file that was there went")
endif
