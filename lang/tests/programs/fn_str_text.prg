' The string functions: substrings, case and trimming, searching, insertion
' and replacement, measures and codes, numbers and text, quotes and names,
' as string values and, where series expressions have them, in alpha and
' numeric series; awkward cases: empty strings, quotes inside, positions
' outside the text, characters above 127.
include _fn_checks
wfcreate u 2

' substrings
call text("@left(""abcdef"", 3)", "abc")
call text("@left(""abc"", 10)", "abc")
call text("@left(""abc"", 0)", "")
call text("@left("""", 2)", "")
call text("@right(""abcdef"", 2)", "ef")
call text("@right(""abc"", -2)", "")
call text("@mid(""abcdef"", 3)", "cdef")
call text("@mid(""abcdef"", 2, 3)", "bcd")
call text("@mid(""abc"", 5)", "")
call text("@mid(""abc"", 2, -1)", "")
' a start below 1 counts as 1 in a string, and gives nothing in a series
call textscalar("@mid(""abc"", 0, 2)", "ab")

' case and trimming
call text("@upper(""aBc d1"")", "ABC D1")
call text("@lower(""ABC D1"")", "abc d1")
call text("@upper("""")", "")
call text("@trim(""  a b  "")", "a b")
call text("@ltrim(""  a "")", "a ")
call text("@rtrim("" a  "")", " a")
' the letters of Windows-1252 above 127 change case too: e acute, E acute
call near("@asc(@upper(@chr(233)))", -55, 0)
call near("@asc(@lower(@chr(201)))", -23, 0)

' searching: occurrences may overlap; 0 when there are too few
call near("@instr(""abcabc"", ""c"")", 3, 0)
call near("@instr(""aaa"", ""aa"", 2)", 2, 0)
call near("@instr(""aaa"", ""aa"", 3)", 0, 0)
call near("@instr(""abc"", ""x"")", 0, 0)
call near("@instr(""abc"", """")", 0, 0)
call near("@instr(""abcabc"", ""c"", 0)", 0, 0)

' insertion and replacement
call text("@insert(""abcd"", ""XY"", 2)", "abXYcd")
call text("@insert(""abc"", ""X"", 10)", "abcX")
call text("@insert(""abc"", ""X"", 0)", "abc")
call text("@insert(""abc"", """", 2)", "abc")
call textscalar("@insert(""abc"", ""X"")", "aXbc")
call text("@replace(""a-b-c"", ""-"", ""+"")", "a+b+c")
call text("@replace(""a-b-c"", ""-"", ""+"", 1)", "a+b-c")
call text("@replace(""aaa"", ""a"", """")", "")
call text("@replace(""abc"", """", ""x"")", "abc")

' measures and codes
call near("@len(""abc"")", 3, 0)
call near("@length("""")", 0, 0)
call nearscalar("@strlen(""a b"")", 3, 0)
call near("@asc(""A"")", 65, 0)
call near("@asc(""ab"")", 97, 0)
call near("@asc("""")", 0, 0)
call near("@asc(@chr(233))", -23, 0)
call text("@chr(65)", "A")
call text("@chr(0)", "")
call text("@chr(256)", "")
call near("@isempty("""")", 1, 0)
call near("@isempty(""a"")", 0, 0)

' numbers and text
call text("@str(-2)", "-2")
call text("@str(1/3)", "0.333333333333333")
call text("@str(1e20)", "1e+20")
call text("@str(3.14159, ""f.2"")", "3.14")
call textscalar("@str(na)", "NA")
call near("@val(""3.5"")", 3.5, 0)
call near("@val("" 12 "")", 12, 0)
call near("@val(""1e3"")", 1000, 0)
call givesna("@val(""abc"")")
call givesna("@val("""")")
' the missing-value text in any case holds no number (not 0)
call givesna("@val(""na"")")
call givesna("@val("" Na "")")
call givesna("@val(""NA"")")

' quotes and parentheses
%quoted = "say ""hi"""
if %quoted <> "say " + @chr(34) + "hi" + @chr(34) or @len(%quoted) <> 8 then
  seterr "a doubled quote inside a string literal should be one quote"
endif
call text("@stripquotes(""""""a b"""""")", "a b")
call text("@stripquotes(""a"")", "a")
call text("@stripquotes(""""""a """"""""b"""""""" c"""""")", "a ""b"" c")
call textscalar("@addquotes(""a b"")", """a b""")
call textscalar("@addquotes(""a""""b"")", """a""""b""")
call text("@stripparens(""(a b)"")", "a b")
call text("@stripparens(""((a))"")", "(a)")
call textscalar("@stripcommas("",a,b,"")", "a,b")
call textscalar("@stripcommas(""  ,a,  "")", "a")

' names
call nearscalar("@isvalidname(""abc"")", 1, 0)
call nearscalar("@isvalidname(""1abc"")", 0, 0)
call nearscalar("@isvalidname(""a b"")", 0, 0)
call nearscalar("@isvalidname("""")", 0, 0)
call textscalar("@makevalidname(""a-b"")", "A_B")
call textscalar("@makevalidname(""1 abc"")", "_1_ABC")
series gdp = 1
call textscalar("@getnextname(""gdp"")", "GDP01")
' a string variable that holds the name of a series takes a new text
%held = "gdp"
%held = @upper(%held) + "01"
if @len(%held) <> @len("GDP01") or %held <> "GDP01" then
  seterr "assigning to a string variable that holds a series name failed"
endif

' an alpha series as the argument, observation by observation
alpha name = " Smith, John "
name(2) = ""
alpha cleaned = @upper(@trim(name))
series size = @len(name)
series comma = @instr(name, ",")
if cleaned(1) <> "SMITH, JOHN" or cleaned(2) <> "" or size(1) <> 13 or size(2) <> 0 or comma(1) <> 7 or comma(2) <> 0 then
  seterr "string functions of an alpha series are wrong"
endif
