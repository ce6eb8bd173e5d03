' SMPL works on pages made by WFCREATE and PAGECREATE: ranges, sample objects, @ALL.
wfcreate a 1971 2020
series y = @trend
smpl 1981 1990
if @obs(y) <> 10 then
  seterr "SMPL 1981 1990 should hold 10 observations"
endif
' The median of 10..19 is 14.5.
if @quantile(y, 0.5) <> 14.5 then
  seterr "the median over the sample is wrong"
endif
smpl @all
sample s1 1971 1975
smpl s1
if @obs(y) <> 5 then
  seterr "SMPL of a sample object should hold 5 observations"
endif
pagecreate(page=two) q 1990 1999
smpl 1991q1 1991q4
series t = 1
if @obs(t) <> 4 then
  seterr "SMPL on a PAGECREATE page should hold 4 quarters"
endif
