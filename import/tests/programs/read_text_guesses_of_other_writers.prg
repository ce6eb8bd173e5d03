' The text reader's guesses on the files other programs write
' (data/guesses/make_files.py made them with pandas and R, and the files
' with comments and a quote left open by hand): a ";" file with a quoted
' line break keeps its delimiter, its header and the break; a "|" file
' without DELIM= is read by its bars; a comment before the header and
' another among the data leave the header the names; a text that begins
' with an apostrophe keeps it (a quote that never closes is no quote), and
' a double quote left open is read as a character of its field, with a
' message; R's write.table file, whose header is one field short of its
' rows, reads as R reads it: the names are those of the columns after the
' first, which holds the rows' names, and a message says so. A tab inside a
' quoted field is the writer's, not expanded to blanks; a backslash before a
' quote is a character of its own (the format doubles quotes); a file in
' Shift-JIS, neither UTF-8 nor Windows-1252, is read as Windows-1252 with a
' message saying so.
' warns: file '
include ../../../lang/tests/programs/_fn_checks

' The row of a page whose ID is !id; its X, V and T are checked.
subroutine row(string %file, scalar key, scalar want, string %text)
  !found = 0
  for !i = 1 to @obsrange
    if id(!i) = key then
      !found = !found + 1
      if v(!i) <> want or t(!i) <> %text then
        call fail(%file + ": row " + @str(key) + " reads " + @str(v(!i)) + " and " + t(!i))
      endif
    endif
  next
  if !found <> 1 then
    call fail(%file + ": " + @str(!found) + " rows of id " + @str(key))
  endif
endsub

wfopen data/guesses/pandas_semicolon_break.csv
call row("semicolon", 1, 1.5, "a")
call row("semicolon", 2, 2.5, "x" + @chr(10) + "y")
call row("semicolon", 3, 3.5, "c")
call textscalar("@str(@obsrange)", "3")
wfclose

wfopen data/guesses/pandas_bars.txt
rename name t
call row("bars", 1, 1.5, "a")
call row("bars", 2, 2.5, "b c")
call row("bars", 3, 3.5, "d")
wfclose

wfopen data/guesses/hand_comments.csv "comment=#"
alpha t = ""
call row("comments", 1, 1.5, "")
call row("comments", 2, 2.5, "")
call row("comments", 3, 3.5, "")
call textscalar("@str(@obsrange)", "3")
wfclose

wfopen data/guesses/pandas_apostrophes.csv
rename city t
call row("apostrophes", 1, 1.5, "'s-Hertogenbosch")
call row("apostrophes", 2, 2.5, "'t Hooft")
call row("apostrophes", 3, 3.5, "Delft")
wfclose

wfopen data/guesses/hand_open_quote.csv
call row("open quote", 1, 1.5, @chr(34) + "open")
call row("open quote", 2, 2.5, "b")
wfclose

for %f r_write_table.txt r_write_table.csv
  wfopen data/guesses/{%f}
  if not @isobject("x") or not @isobject("y") or not @isobject("series01") then
    call fail(%f + " holds " + @wlookup("*"))
  endif
  for !i = 1 to 3
    if (x(!i) = 2.5 and y(!i) <> "b") or (x(!i) = 1.5 and y(!i) <> "a") then
      call fail(%f + ": the row of " + @str(x(!i)) + " reads " + y(!i))
    endif
  next
  call textscalar("@str(@sum(x))", "7.5")
  wfclose
next

wfopen data/guesses/pandas_quoted_tab.csv
call row("quoted tab", 1, 1.5, "a" + @chr(9) + "b")
wfclose

wfopen data/guesses/pandas_backslash_quotes.csv
call row("backslashes", 1, 1.5, "say \" + @chr(34) + "hi\" + @chr(34))
call row("backslashes", 2, 2.5, "plain")
wfclose

wfopen data/guesses/shift_jis.csv
if @obsrange <> 2 or @sum(x) <> 3 then
  call fail("shift_jis.csv reads " + @str(@obsrange) + " rows")
endif
