' SHELL hands its text to the shell as one argument (the shell reads its
' words, quotes and redirections); SPAWN starts the program its words name,
' with no shell between. Both wait for the program, check its exit code
' (EXIT= names another one) and, hidden, can put what it wrote into a table
' (OUT=), a line a row and a tab between cells. T= limits the wait; SLEEP
' waits itself. The likely mistakes: a program that fails, one that does not
' exist, one that takes too long, SPAWN without a program.
include _fn_checks
wfcreate u 2
shell(out=listing) printf "a\tb\nc\td\n"
if @len(listing(1, 1) + listing(1, 2) + listing(2, 1) + listing(2, 2)) <> @len("abcd") or listing(1, 1) + listing(1, 2) + listing(2, 1) + listing(2, 2) <> "abcd" then
  call fail("the captured table reads " + listing(1, 1) + listing(1, 2) + listing(2, 1) + listing(2, 2))
endif
shell echo "Hi There" > greeting.txt
text greeting
greeting.append(file) greeting.txt
if @len(greeting.@line(1)) <> @len("Hi There") or greeting.@line(1) <> "Hi There" then
  call fail("the shell wrote [" + greeting.@line(1) + "]")
endif
shell(exit=3) exit 3

' SPAWN passes its words as they are: the shell's characters mean nothing
spawn(h, t=10, out=spawned) /bin/echo one "two three" > no-redirection
if spawned(1, 1) <> "one two three > no-redirection" or @fileexist("no-redirection") then
  call fail("SPAWN passed [" + spawned(1, 1) + "]")
endif
sleep 10

call fails("shell echo oops 1>&2; exit 2", "Process has reported an error oops")
call fails("spawn(h) /no/such/program", "Unable to create process")
call fails("shell(t=1) sleep 5", "Process did not complete within the specified timeout interval")
call fails("spawn", "No program file specified")
