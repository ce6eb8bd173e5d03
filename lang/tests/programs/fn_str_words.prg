' The word-list functions: a word list is a string of words separated by
' blanks, where a word in double quotes may hold blanks. As string values
' and, where series expressions have them, in alpha and numeric series;
' awkward cases: empty lists, quoted words, counts past the end, case.
include _fn_checks
wfcreate u 2

' counting and picking words
call near("@wcount(""a b  c"")", 3, 0)
call near("@wcount("""")", 0, 0)
call near("@wcount(""a """"b c"""" d"")", 3, 0)
call text("@wleft(""a b c d"", 2)", "a b")
call text("@wleft(""a b"", 5)", "a b")
call text("@wright(""a b c d"", 2)", "c d")
call text("@wmid(""a b c d"", 2, 2)", "b c")
call text("@wmid(""a b c d"", 3)", "c d")
call text("@word(""a b c"", 2)", "b")
call text("@word(""a b c"", 4)", "")
call text("@word("""", 1)", "")
' a quoted word: @word takes its quotes off (a doubled quote becomes one),
' @wordq keeps it as written
call text("@word(""x """"a b"""" y"", 2)", "a b")
call text("@word(""x """"a """"""""b"""""""" c"""" y"", 2)", "a ""b"" c")
call text("@wordq(""x """"a b"""" y"", 2)", """a b""")

' finding words: exactly, or ignoring case
call near("@wfind(""a b c"", ""b"")", 2, 0)
call near("@wfind(""a b c"", ""B"")", 0, 0)
call near("@wfindnc(""a b c"", ""B"")", 2, 0)
call near("@wfind(""a b c"", ""d"")", 0, 0)

' keeping, dropping and replacing by pattern
call text("@wkeep(""a b c ab"", ""a*"")", "a ab")
call text("@wdrop(""a b c ab"", ""a*"")", "b c")
call text("@wkeep(""x1 y2 x3"", ""x? y*"")", "x1 y2 x3")
call text("@wreplace(""ax bx cy"", ""*x"", ""*z"")", "az bz cy")

' lists as sets
call text("@wintersect(""a b c"", ""b c d"")", "b c")
call text("@wunion(""a b"", ""b c"")", "a b c")
call text("@wnotin(""a b c"", ""b"")", "a c")
call text("@wunique(""a b a c b"")", "a b c")
call text("@wintersect(""a b"", """")", "")

' sorting: ascending, or descending with "d"
call text("@wsort(""c a b"")", "a b c")
call text("@wsort(""c a b"", ""d"")", "c b a")

' delimiters, interleaving, crossing
call textscalar("@wdelim(""a,b,c"", "","", "" "")", "a b c")
call textscalar("@wdelim(""a b c"", "" "", "","")", "a,b,c")
call textscalar("@winterleave(""a b c"", ""1 2 3"")", "a 1 b 2 c 3")
call textscalar("@winterleave(""a b c d"", ""1 2"", 2, 1)", "a b 1 c d 2")
call textscalar("@wcross(""a b"", ""1 2"")", "a1 a2 b1 b2")
call textscalar("@wcross(""a b"", ""1 2"", ""?_?"")", "a_1 a_2 b_1 b_2")

' a list split into a string vector
svector parts = @wsplit("a b  ""c d""")
if @rows(parts) <> 3 or parts(1) <> "a" or parts(2) <> "b" then
  seterr "@WSPLIT should give one element per word"
endif
' a quoted word loses its quotes; a list without words gives one empty
' element, and an empty quoted word is an element
call textscalar("parts(3)", "c d")
svector none = @wsplit("")
svector blank = @wsplit("   ")
svector empties = @wsplit("x """" y")
if @rows(none) <> 1 or @len(none(1)) <> 0 or @rows(blank) <> 1 or @rows(empties) <> 3 or @len(empties(2)) <> 0 then
  call fail("@wsplit of no words: " + @str(@rows(none)) + " " + @str(@rows(blank)) + " " + @str(@rows(empties)))
endif

' names of the page's objects, joined by blanks (none after the last),
' lower-cased
series gdp = 1
series gdp_real = 2
series cpi = 3
alpha label = "x"
call textscalar("@wlookup(""gdp*"")", "gdp gdp_real")
call textscalar("@wlookup(""l*"", ""alpha"")", "label")
call textscalar("@wexpand(gdp, cpi)", "GDP CPI")
call textscalar("@wexpand(gdp, cpi, ""d(*)"")", "D(GDP) D(CPI)")

' the files of a folder
wfsave listed
if @wfindnc(@wdir("."), "listed.wf1") = 0 then
  seterr "@WDIR of the program's folder should list the workfile it saved"
endif
call fails("%z = @wdir(""nosuchfolder"")", "Path or file not found")
' a pattern whose part up to its first wildcard matches no entry of the
' folder names nothing; one that begins with a wildcard lists what matches
' it, none here
call fails("%z = @wdir(""nosuchfile*.wf1"")", "Path or file not found")
call fails("%z = @wdir(""nosuchfile.wf1"")", "Path or file not found")
call textscalar("@wdir(""*.nosuchextension"")", "")

' an alpha series of lists, observation by observation
alpha words = "b a c"
words(2) = ""
alpha sorted = @wsort(words)
series counted = @wcount(words)
series found = @wfind(words, "c")
if sorted(1) <> "a b c" or sorted(2) <> "" or counted(1) <> 3 or counted(2) <> 0 or found(1) <> 3 or found(2) <> 0 then
  seterr "word-list functions of an alpha series are wrong"
endif
