' READ of text files laid out in other ways: blank-separated columns with
' runs of blanks and comment lines (which take no line); a custom delimiter
' and single quotes, with NONAMES over a first line of texts; a
' free-format file (NORECT) read item by item into the series in turn, by
' observation and by series; DROPSTRINGS, which drops texts so the numbers
' move up; and the D= letters that replace the sniffed delimiter.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 3
shell printf "# a comment\n  1   10\n# another\n  2   20\n\n  3   30\n" > blanks.txt
read(comment=#) blanks.txt a b
if a(1) <> 1 or a(3) <> 3 or b(2) <> 20 or b(3) <> 30 then
  call fail("blanks.txt reads " + @str(a(3)) + ", " + @str(b(2)))
endif
shell printf "1;'x;y'\n2;'z'\n3;'w'\n" > custom.txt
read(custom=;, singlequote, nonames) custom.txt n t $
if n(2) <> 2 or t(1) <> "x;y" or t(3) <> "w" then
  call fail("custom.txt reads " + t(1) + " and " + @str(n(2)))
endif
shell printf "1 2 3\n4 5\n6\n" > free.txt
read(norect) free.txt f g
if f(1) <> 1 or g(1) <> 2 or f(2) <> 3 or g(3) <> 6 then
  call fail("free.txt by observation reads " + @str(f(2)) + ", " + @str(g(3)))
endif
read(norect, t) free.txt p q
if p(1) <> 1 or p(3) <> 3 or q(1) <> 4 or q(3) <> 6 then
  call fail("free.txt by series reads " + @str(p(3)) + ", " + @str(q(1)))
endif
shell printf "7 x 8\ny 9\n" > mixed.txt
read(norect, dropstrings) mixed.txt m
if m(1) <> 7 or m(2) <> 8 or m(3) <> 9 then
  call fail("DROPSTRINGS reads " + @str(m(1)) + ", " + @str(m(2)) + ", " + @str(m(3)))
endif
shell printf "1,5 2\n3,5 4\n5,5 6\n" > letters.txt
read(d=s) letters.txt u v
if u(1) <> 1.5 and u(1) <> 15 then
  call fail("with D=S the comma is no delimiter, yet U reads " + @str(u(1)))
endif
if v(3) <> 6 then
  call fail("with D=S the second column reads " + @str(v(3)))
endif
call fails("write(prompt) letters.txt u", "Incomplete command in batch mode")
