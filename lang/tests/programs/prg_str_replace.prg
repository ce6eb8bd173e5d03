' Replacement variables: {%s} and {!i} build object names and whole
' commands, bare %s and !i stand for their values in expressions, braces
' inside braces build the name of a string or scalar object, and text in
' double quotes is left as written.
include _fn_checks
wfcreate u 4

' {%s} and {!i} inside names
%name = "gdp"
!i = 3
series {%name} = 5
series x{!i} = !i
series {%name}_{!i}b = 1
if gdp(1) + x3(2) <> 8 or gdp_3b(4) <> 1 then
  seterr "names built from {%name} and {!i} hold the wrong values"
endif

' a bare !i glued to a name, and bare variables as values
!j = 2
series y!j = 4 * !j
%label = "abc"
string kept = %label + "d"
if y2(1) <> 8 or kept <> "abcd" then
  call fail("bare variables: y2 is " + @str(y2(1)) + ", kept is " + kept)
endif

' a brace of a string object or scalar object gives its text or value
string target = "x3"
scalar half = 2.5
series w = {target} * {half}
if w(1) <> 7.5 then
  call fail("{target} * {half} gives " + @str(w(1)))
endif

' whole commands in a string variable: a declaration, a command with
' options, an object's command
%cmd = "series made = 11"
{%cmd}
%cmd = "pagecreate(page=second) a 2001 2005"
{%cmd}
!years = @obsrange
pageselect untitled
%cmd = "made.fill 4, 5, 6, 7"
{%cmd}
if made(2) <> 5 or !years <> 5 then
  seterr "the commands in %cmd did not run"
endif

' braces inside braces: {a{%n}} becomes {a1}, the scalar A1
scalar a1 = 10
scalar a2 = 100
for %n 1 2
  scalar got = {a{%n}} + 1
  if got <> 10^@val(%n) + 1 then
    call fail("{a{%n}} for %n = " + %n + " gives " + @str(got))
  endif
next

' numbers are written with 15 significant digits, NA as NA; text in double
' quotes keeps its braces
!third = 1/3
!million = 1e6
scalar gap = na
scalar back = {!third}
scalar missing = {gap}
series v{!million} = 1
if @abs(back - 1/3) = 0 or @abs(back - 1/3) > 1e-15 then
  seterr "{!third} should be written with 15 significant digits"
endif
if not @isna(missing) or @isobject("v1000000") = 0 then
  seterr "{gap} should be written NA and {!million} as 1000000"
endif
%text = "{!third} {gap}"
if %text <> "{" + "!third} {" + "gap}" then
  seterr "braces inside double quotes should stay as written"
endif

' a variable the program has not set stays as written, its case too: the
' words after a "!" or "%" that names nothing reach the command unchanged
text notes
notes.append !okay !abc %zz x!Yz !
!set = 4
notes.append !set!okay
if notes.@line(1) <> "!okay !abc %zz x!Yz !" or notes.@line(2) <> "4!okay" then
  call fail("unset variables became [" + notes.@line(1) + "] and [" + notes.@line(2) + "]")
endif
