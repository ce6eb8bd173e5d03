' In a run without windows nobody can confirm that an object be replaced by
' one of another type: TEXT or VALMAP declared over a series' name fails
' with its message and the series stays as it was. TEXT over a text object
' takes that object as it is.
include _fn_checks
wfcreate u 4
series x = 5
call fails("text x", "X already exists and is a different type")
call fails("valmap x", "X already exists and is a different type")
if x(4) <> 5 then
  call fail("the series X was changed: " + @str(x(4)))
endif
text notes
notes.append kept
text notes
if notes.@linecount <> 1 then
  call fail("declaring NOTES again left " + @str(notes.@linecount) + " lines")
endif

' A matrix, vector or coefficient vector declared without a name lives in
' a window of its own: a run without windows keeps none of them (and loses
' no memory to them), and the page's objects stay as they were.
%before = @wlookup("*")
vector(3)
matrix(2, 2)
sym(3)
coef(4)
rowvector(2)
%after = @wlookup("*")
if @len(%after) <> @len(%before) or %after <> %before then
  call fail("untitled declarations left " + %after + ", not " + %before)
endif
