' A name that names no object is error 6, "NAME is not defined", in every
' kind of assignment and in the condition of a sample: never a series of NA.
' What the failed line would have changed stays as it was.
include _fn_checks
wfcreate a 2000 2005
series y = @trend
alpha t = "a"
sample s1 2001 2004

call fails("series q = nosuch + 1", "NOSUCH is not defined")
call fails("genr q = nosuch + 1", "NOSUCH is not defined")
call fails("y = nosuch * 2", "NOSUCH is not defined")
call fails("series y = y(-1) + nosuch(-1)", "NOSUCH is not defined")
call fails("series y = @movav(nosuch, 2)", "NOSUCH is not defined")
call fails("series y = d(nosuch)", "NOSUCH is not defined")
call fails("series log(y) = nosuch", "NOSUCH is not defined")
call fails("series log(nosuch) = y", "NOSUCH is not defined")
call fails("frml f = nosuch + 1", "NOSUCH is not defined")
call fails("alpha t = nosuch", "NOSUCH is not defined")
call fails("alpha t = nosuch + ""b""", "NOSUCH is not defined")
call fails("t = @upper(nosuch)", "NOSUCH is not defined")
if @sum(y) <> 15 or t(1) <> "a" then
  call fail("a failed assignment changed Y or T")
endif

smpl 2001 2003
call fails("smpl if nosuch > 1", "NOSUCH is not defined")
call fails("smpl 2002 2005 if nosuch > 1", "NOSUCH is not defined")
call fails("smpl s1 if nosuch > 1", "NOSUCH is not defined")
if @obssmpl <> 3 then
  call fail("a failed SMPL changed the sample")
endif
call fails("sample s2 @all if y > nosuch", "NOSUCH is not defined")
call fails("s1.set 2001 2002 if nosuch", "NOSUCH is not defined")
smpl s1
if @obssmpl <> 4 then
  call fail("a failed SET changed sample S1")
endif
