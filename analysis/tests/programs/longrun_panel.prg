' On a panel page: MAKEWHITEN's lags stay inside each cross-section (the
' pooled AR(1) with a constant that least squares on the page fits), and
' LRVAR refuses a sample of two cross-sections but takes one.
include _independence_checks
wfcreate a 1901 1930 2
series lr_t = @year - 1901
series x = @sin(1.3 * lr_t * lr_t + 0.5 * @crossid) + 0.5 * @sin(0.4 * lr_t)
x.makewhiten(lag=1, coef=cw) xw
equation eq.ls x c x(-1)
eq.makeresids er
!worst = 0
for !i = 1 to @obs(x)
  if @isna(er(!i)) <> @isna(xw(!i)) then
    call fail("observation " + @str(!i) + " is NA in one of the two")
  endif
  if @isna(er(!i)) = 0 then
    if @abs(er(!i) - xw(!i)) > !worst then
      !worst = @abs(er(!i) - xw(!i))
    endif
  endif
next
if !worst > 1e-10 then
  call fail("the whitened series differs from the pooled residuals by " + @str(!worst))
endif
' the first year of the second cross-section has no lag
if @isna(xw(31)) = 0 then
  call fail("a lag reached into the first cross-section")
endif
call fails("x.lrvar", "This procedure is not supported in a")
smpl if @crossid = 2
x.lrvar(out=v2)
if @isna(v2(1, 1)) then
  call fail("one cross-section in the sample is refused")
endif
