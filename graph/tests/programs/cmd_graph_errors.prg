' The likely mistakes with the graph words: a series that does not exist,
' a sample without observations, too few series for the type, an unknown
' contraction and a merge of something that is not a graph. None of them
' leaves a graph behind.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x + 1
call fails("line(n=bad1) x nosuch", "NOSUCH")
smpl if x > 100
call fails("line(n=bad2) x", "Sample contains no observations")
smpl @all
call fails("scat(n=bad3) x", "Can not create graph of specified type")
call fails("line(n=bad4, contract=avg) x", "Undefined contraction method")
call fails("distplot(n=bad5) x @ nosuchlayer", "Illegal graph layer type")
call fails("graph bad6.merge x", "more than one type of Object")
for %g bad1 bad2 bad3 bad4 bad5 bad6
  if @isobject(%g) then
    call fail("a failed command left " + %g)
  endif
next
