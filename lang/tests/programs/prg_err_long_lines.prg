' A line longer than the statement scanner reads (32,768 characters) is
' refused with the reason, however long it is: a string literal, a sum of a
' million terms, a group of names too many for a command line. The lines are
' written by the shell into programs that RUN then runs; each refusal is
' counted and named by @lasterrstr, and the statement it names is cut.
include _fn_checks
wfcreate u 2

' A program of one statement: the text in front, the character repeated
' `count` times, the text behind.
subroutine writeline(string %file, string %front, string %fill, scalar count, string %back)
  %command = "printf '" + %front + "' > " + %file + "; head -c " + @str(count) + " /dev/zero | tr '\0' '" + %fill + "' >> " + %file + "; printf '" + %back + "\n' >> " + %file
  shell {%command}
endsub

' Runs the program with a maximum of two errors (RUN sets the maximum); it
' fails once with the text wanted.
subroutine refused(string %file, string %want)
  clearerrs
  run(2) {%file}
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if !count <> 1 then
    call fail(%file + " counted " + @str(!count) + " errors, not 1")
  endif
  if @instr(%message, %want) = 0 then
    call fail(%file + " fails with [" + @left(%message, 80) + "], not " + %want)
  endif
  if @len(%message) > 33000 then
    call fail(%file + ": the message holds " + @str(@len(%message)) + " characters")
  endif
endsub

' the longest statement the scanner reads, and one character more
call writeline("fits.prg", "scalar s = @len(""", "a", 32768 - 19, """)")
run fits
if s <> 32749 then
  call fail("a statement of 32,768 characters gives " + @str(s))
endif
call writeline("one_more.prg", "scalar s = @len(""", "a", 32768 - 18, """)")
call refused("one_more.prg", "Maximum line length for matrix expression exceeded")
' string literals of 1,048,600 and 1,600,012 characters
call writeline("literal_1m.prg", "string t = """, "a", 1048600 - 13, """")
call refused("literal_1m.prg", "Maximum line length for matrix expression exceeded")
call writeline("literal_2m.prg", "string t = """, "a", 1600000, """")
call refused("literal_2m.prg", "Maximum line length for matrix expression exceeded")
' a million terms 1 + 1 + ...: "+1" a million times after the first
%command = "printf 'scalar x = 1' > sum.prg; yes '+1' | head -n 1000000 | tr -d '\n' >> sum.prg; echo >> sum.prg"
shell {%command}
call refused("sum.prg", "Maximum line length for matrix expression exceeded")
' a command: 300,000 names of a group, 2.3 MB
%command = "printf 'group g' > names.prg; seq 1 300000 | sed 's/^/ x/' | tr -d '\n' >> names.prg; echo >> names.prg"
shell {%command}
call refused("names.prg", "String too large")
