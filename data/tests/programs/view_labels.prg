' The label of an object: the LABEL procedure with each of its options
' (description, units, source, remarks added and removed, a field of the
' user's own, everything cleared), plain label text, the display name, the
' common @-members that read them back, and the frozen label view.
include _view_checks
wfcreate a 2001 2004
series x = 1
x.label(d) The x series
x.label(u) Dollars
x.label(s) Made up
x.label(r) First remark
x.label(r) Second remark
x.label(zone) Europe
x.displayname Ex
%got = x.@description + "|" + x.@units + "|" + x.@source + "|" + x.@remarks + "|" + x.@displayname
%got = %got + "|" + x.@name + "|" + x.@type + "|" + x.@dtype
if @len(%got) <> @len("The x series|Dollars|Made up|First remark Second remark|Ex|X|SERIES|SERIES") or %got <> "The x series|Dollars|Made up|First remark Second remark|Ex|X|SERIES|SERIES" then
  call fail("the label of X reads " + %got)
endif
if @len(@left(x.@updatetime, 13)) <> @len("Last updated:") or @left(x.@updatetime, 13) <> "Last updated:" then
  call fail("X was last updated [" + x.@updatetime + "]")
endif

' the label view lists the fields by name
freeze(tl) x.label
%fields = "Name: X Display~Name: Ex Description: The~x~series Units: Dollars Source: Made~up Zone: Europe"
for !k = 1 to @wcount(%fields) / 2
  %field = @replace(@word(%fields, 2 * !k - 1), "~", " ")
  %value = @replace(@word(%fields, 2 * !k), "~", " ")
  !found = 0
  for !r = 1 to 12
    if @trim(tl(!r, 1)) = %field then
      !found = 1
      call celltext(tl, !r, 2, %value)
    endif
  next
  if !found = 0 then
    call fail("the label view of X has no " + %field)
  endif
next

' remarks removed, everything cleared
x.label(r)
if x.@remarks <> "" or x.@description <> "The x series" then
  call fail("after LABEL(R) the remarks are [" + x.@remarks + "]")
endif
x.label(c)
if x.@description + x.@units + x.@source <> "" then
  call fail("LABEL(C) leaves [" + x.@description + x.@units + x.@source + "]")
endif

' plain text: the description first, then remarks
series y = 2
y.label First words
y.label More words
if y.@description <> "First words" or y.@remarks <> "More words" then
  call fail("plain labels give [" + y.@description + "] and [" + y.@remarks + "]")
endif

' other objects carry the same label
matrix(2, 2) m
m.label(d) A matrix
scalar sc = 1
sc.label(u) Euro
string st = "a"
if @len(m.@description + "|" + m.@type + "|" + sc.@units + "|" + sc.@type + "|" + st.@type) <> @len("A matrix|MATRIX|Euro|SCALAR|STRING") or m.@description + "|" + m.@type + "|" + sc.@units + "|" + sc.@type + "|" + st.@type <> "A matrix|MATRIX|Euro|SCALAR|STRING" then
  call fail("the labels of M, SC and ST read " + m.@description + "|" + m.@type + "|" + sc.@units)
endif
call fails("scalar z = x.@nosuchmember", "@NOSUCHMEMBER is not a member or procedure of X")
