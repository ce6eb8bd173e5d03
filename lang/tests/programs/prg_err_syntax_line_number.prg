' expect: Unmatched parenthesis in "SCALAR B = (A + 2"
' A syntax error stops the program and names the line its statement is
' on, counted as the program's window shows the lines: after comments,
' blank lines, a statement continued with " _" over two lines, and text of
' several bytes to a character.
wfcreate u 2
string s = "ελληνικά 日本語 Größe"


' a comment, then a statement continued on the next line
scalar a = 1 + _
  2
if a <> 3 then
  seterr "the continued statement did not make 3"
endif
scalar b = (a + 2 ' stops here
scalar c = 1
