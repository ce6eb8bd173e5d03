' COPY and PAGECOPY of tables and graphs: the copy, on the same page or on
' another, is an object of the same kind with the source's contents, and
' it stays apart from the source.
include _wf_checks

wfcreate(wf=views, page=one) a 1990 1999
series x = @trend
table(3,2) tab
tab(1,1) = "first"
tab(2,2) = 3.5
tab(3,1) = "last"
' a graph a graph command made (bound to its data) and a frozen one
line(n=live) x
freeze(still) x.line
pagecreate(page=two) a 1990 1999
pageselect one

copy tab tab2
copy one\tab two\tab
copy(o) one\tab two\tab3
copy live live2
copy one\live two\live
copy one\still two\still
' the source changes after the copies
tab(1,1) = "changed"

%cell = tab2(1,1)
call sametext("cell (1,1) of TAB2, copied on the page", %cell, "first")
pageselect two
for %t tab tab3
  call sametext(%t + ".@TYPE on page TWO", {%t}.@type, "TABLE")
  %cell = {%t}(1,1)
  call sametext("cell (1,1) of " + %t + " on page TWO", %cell, "first")
  %cell = {%t}(3,1)
  call sametext("cell (3,1) of " + %t + " on page TWO", %cell, "last")
  %cell = {%t}(2,2)
  call same("cell (2,2) of " + %t + " on page TWO", @val(%cell), 3.5)
next
call sametext("LIVE.@TYPE on page TWO", live.@type, "GRAPH")
call sametext("STILL.@TYPE on page TWO", still.@type, "GRAPH")
pageselect one
call sametext("LIVE2.@TYPE, copied on the page", live2.@type, "GRAPH")

' a page copy takes them along
pagecopy(page=three)
call sametext("TAB.@TYPE on the copied page", tab.@type, "TABLE")
%cell = tab(1,1)
call sametext("cell (1,1) of TAB on the copied page", %cell, "changed")
call sametext("LIVE.@TYPE on the copied page", live.@type, "GRAPH")
call sametext("STILL.@TYPE on the copied page", still.@type, "GRAPH")
