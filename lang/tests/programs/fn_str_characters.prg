' The string functions count characters, not bytes: lengths, positions and
' parts of ASCII text, of Windows-1252 text (the letters @chr gives) and of
' text beyond the code page (日本, written here in UTF-8, which the program
' keeps as UTF-8) agree, as strings and in series. A part of a UTF-8 text
' that the code page holds whole is the code page's text; a search or an
' insertion meets both forms as their characters. Each expected value is
' counted by hand from the characters written.
include _fn_checks
wfcreate u 2

' lengths: 5 ASCII letters, 4 with an accented one (typed or from @chr),
' 3 CJK characters, and 12 in a mixed line
call near("@len(""Klein"")", 5, 0)
call near("@len(""café"")", 4, 0)
call near("@len(""caf"" + @chr(233))", 4, 0)
call near("@len(""日本語"")", 3, 0)
call nearscalar("@strlen(""Ünïcødé – 日本"")", 12, 0)
call near("@length(""€ 5"")", 3, 0)

' parts in characters: never half a character
call text("@left(""日本語"", 2)", "日本")
call text("@right(""日本語"", 1)", "語")
call text("@mid(""日本語abc"", 3)", "語abc")
call text("@mid(""Ünïcødé – 日本"", 10, 3)", " 日本")
call text("@left(""日本語"", 9)", "日本語")
call text("@right(""日本語"", 0)", "")
call text("@mid(""日本語"", 4)", "")
' a part the code page holds whole is its text: the same as @chr builds
%latin = @chr(239) + "c" + @chr(248) + "d" + @chr(233)
call text("@mid(""Ünïcødé – 日本"", 3, 5)", %latin)
call near("@len(@mid(""Ünïcødé – 日本"", 3, 5))", 5, 0)
call near("@len(@left(""caf"" + @chr(233), 4))", 4, 0)

' positions in characters of the text searched
call near("@instr(""Ünïcødé – 日本"", ""日"")", 11, 0)
call near("@instr(""日本語日本"", ""日本"", 2)", 4, 0)
call near("@instr(""日本語"", ""x"")", 0, 0)
' the code page's é is found in a UTF-8 text, and a UTF-8 letter in text of
' the code page where it is there
call near("@instr(""日本 café"", ""caf"" + @chr(233))", 4, 0)
call near("@instr(""caf"" + @chr(233), ""é"")", 4, 0)
call text("@insert(""日本語"", ""–"", 2)", "日本–語")
call text("@insert(""日本"", ""caf"" + @chr(233), 1)", "日café本")
call textscalar("@replace(""日本 café"", @chr(233), ""e"")", "日本 cafe")
call text("@replace(""日本 日本"", ""本"", ""x"", 1)", "日x 日本")

' case keeps every character whole
call text("@upper(""ünï 日本"")", "ÜNÏ 日本")
call text("@lower(""ÜNÏ 日本"")", "ünï 日本")

' 10,000 characters of which 1,000 are é, typed and from @chr
%typed = ""
%coded = ""
for !i = 1 to 1000
  %typed = %typed + "éabcdefghi"
  %coded = %coded + @chr(233) + "abcdefghi"
next
call nearscalar("@strlen(%typed)", 10000, 0)
call nearscalar("@strlen(%coded)", 10000, 0)
call nearscalar("@instr(%typed, ""i"", 1000)", 10000, 0)
call textscalar("@mid(%typed, 9991)", @chr(233) + "abcdefghi")
' and 10,000 of which 1,000 are 日
%cjk = ""
for !i = 1 to 1000
  %cjk = %cjk + "日abcdefghi"
next
call nearscalar("@strlen(%cjk)", 10000, 0)
call nearscalar("@instr(%cjk, ""日"", 1000)", 9991, 0)
call textscalar("@mid(%cjk, 9990, 3)", "i日a")
