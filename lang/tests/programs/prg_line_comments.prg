' A comment after a statement is not part of it, whatever the statement:
' commands, declarations, assignments, flow words and the arguments of RUN;
' an apostrophe inside double quotes is text. A statement ending in " _"
' goes on on the next line, and a comment may follow the " _".
wfcreate u 3 ' an undated page of three
setmaxerrs 2 ' two errors before a stop
!limit = @maxerrcount
setmaxerrs 1
series x = @trend ' 0, 1, 2
%s = "it's" ' a quote inside
string t = %s + "!" ' the string object
scalar total = 0
for !i = 1 to 3 ' three passes
  total = total + x(!i) ' 0 + 1 + 2
next ' the end of the loop
if total = 3 then ' the sum is right
  %r = "then"
else ' the sum is wrong
  %r = "else"
endif ' the end of the test
if !limit <> 2 or t <> "it's!" or %r <> "then" then
  seterr "a comment after a statement changed what it does"
endif

scalar joined = 1 + _
  2 + _ ' a comment on a continued line
  3
if joined <> 6 then
  seterr "the statement continued over three lines gives the wrong value"
endif

%here = @linepath
run {%here}_prg_line_args one two ' not an argument
if @len(given) <> @len("one two") or given <> "one two" then
  seterr "the comment after RUN was passed to the program as its arguments"
endif
