' Text objects: TEXT declares one (an existing text stays as it is),
' APPEND adds a line as typed (doubled quotes stand for one), @LINECOUNT
' and @LINE read it back, SAVE writes it to a file, APPEND(FILE) reads a
' file in, CLEAR empties it. The likely mistakes: SAVE without a file name,
' APPEND(FILE) of a file that is not there.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
text notes
notes.append First line, Mixed Case
notes.append second with "a quote" inside
notes.append
notes.append third after an empty line
if notes.@linecount <> 4 then
  call fail("four appended lines count as " + @str(notes.@linecount))
endif
if @len(notes.@line(1)) <> @len("First line, Mixed Case") or notes.@line(1) <> "First line, Mixed Case" then
  call fail("the first line reads [" + notes.@line(1) + "]")
endif
if notes.@line(2) <> "second with ""a quote"" inside" or notes.@line(3) <> "" then
  call fail("the second and third lines read [" + notes.@line(2) + "] [" + notes.@line(3) + "]")
endif
notes.save notes.txt

' declaring it again keeps the text
text notes
if notes.@count <> 4 then
  call fail("a second TEXT NOTES changed the text")
endif

' the saved file read into another text, which keeps its own first line
text copy
copy.append heading
copy.append(file) notes.txt
if copy.@line(1) <> "heading" or copy.@line(2) <> "First line, Mixed Case" then
  call fail("APPEND(FILE) gives [" + copy.@line(1) + "] [" + copy.@line(2) + "]")
endif
if @len(copy.@line(5)) <> @len("third after an empty line") or copy.@line(5) <> "third after an empty line" then
  call fail("the last line of the file reads [" + copy.@line(5) + "]")
endif

notes.clear
if notes.@linecount <> 0 then
  call fail("CLEAR left " + @str(notes.@linecount) + " lines")
endif

call fails("%l = notes.@line(9)", "Line number is out of range")
call fails("notes.save", "Filename not specified")
call fails("notes.save nosuchfolder/notes.txt", "notes.txt - No such file or directory")
call fails("copy.append(file) nosuch.txt", "does not exist")
