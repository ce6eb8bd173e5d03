' WF makes a workfile as WFCREATE does; COEFFICIENT and SYMMETRICMATRIX
' declare as COEF and SYM; @FIRST and @LAST give a series' first and last
' values in the sample; the version words; TIC1 and TOC1 time a stretch.
wf(wf=words) u 30
series y = 1 + 2 * @trend + @sin(@trend)
y(1) = na
coefficient(3) cc
symmetricmatrix(2) sm
if @rows(cc) <> 3 or @rows(sm) <> 2 or @columns(sm) <> 2 then
  seterr "COEFFICIENT or SYMMETRICMATRIX made the wrong size"
endif
if @first(y) <> y(2) or @abs(@last(y) - (59 + @sin(29))) > 1e-12 then
  seterr "@FIRST is " + @str(@first(y)) + " and @LAST " + @str(@last(y))
endif
smpl 5 10
if @first(y) <> y(5) or @last(y) <> y(10) then
  seterr "@FIRST and @LAST do not follow the sample"
endif
smpl @all
if @vernum < 1 or @len(@verstr) = 0 then
  seterr "the version words are empty"
endif
tic1
toc1
