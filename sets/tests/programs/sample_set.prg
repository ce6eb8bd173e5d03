' A sample object's SET takes a new sample text, with dates, keywords and
' an IF condition, as SMPL does for the page; the page's own sample stays.
' The likely mistakes: dates wholly outside the page, a lone date, a
' condition that does not compile.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1990 1999
series x = @trend
sample s 1991 1995
if s.@obs <> 5 then
  call fail("the declared sample holds " + @str(s.@obs))
endif
s.set @first 1993 if x > 1
if s.@obs <> 2 then
  call fail("SET with a condition holds " + @str(s.@obs))
endif
smpl s
if @obssmpl <> 2 then
  call fail("SMPL S gives " + @str(@obssmpl) + " observations")
endif
smpl @all
if @obssmpl <> 10 then
  call fail("the page's sample moved with the sample object")
endif
call fails("s.set 1980 1982", "Error in Sample:  Range Error")
call fails("s.set 1993", "Error in Sample:  Range Error")
call fails("s.set @all if x >", "Error in Sample")
