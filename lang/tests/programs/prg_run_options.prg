' Program options: the list in parentheses after the program's name, read
' with @OPTION, @EQUALOPTION and @HASOPTION; words outside double quotes are
' upper-cased. Each run reads its own options: a program it runs with
' others leaves them as they were.
include _fn_checks
wfcreate u 2
%here = @linepath
run {%here}_prg_run_options(yes, n=3, "Mixed Case")
%want = "YES|N=3|Mixed Case||3|10"
if outer <> %want then
  call fail("the options read [" + outer + "], not [" + %want + "]")
endif
if @len(inner) <> @len("INNER|||||00") or inner <> "INNER|||||00" then
  call fail("the nested run read [" + inner + "]")
endif
if @len(outerafter) <> @len("YES|N=3") or outerafter <> "YES|N=3" then
  call fail("after the nested run the options read [" + outerafter + "], not its own")
endif
if @option(1) <> "" then
  seterr "this program was run without options"
endif
