' A file name given to OUTPUT, to a graph's or a table's SAVE keeps its case:
' the file written is the one typed, never its lower-cased twin.
wfcreate u 5
series x = @trend
output(t) O11UP
print x
output off
graph g.line x
g.save(t=png) MyGraph28
table(1, 1) t
t(1, 1) = "a"
t.save(t=csv) TabUP
%wrong = ""
for %name O11UP.txt MyGraph28.png TabUP.csv
  if not @fileexist(%name) then
    %wrong = %wrong + " " + %name + " missing;"
  endif
  if @fileexist(@lower(%name)) then
    %wrong = %wrong + " " + @lower(%name) + " written;"
  endif
next
if @len(%wrong) > 0 then
  seterr %wrong
endif
