' expect: Log of non positive number - Missing data generated
' Series formulas run as generated machine code give what the formulas
' say: lags that leave the page give NA at the first observations, a
' moving average over twelve observations, a long chain of pending sums
' (more values than registers), NA data passed through, comparisons of NA,
' and log of a negative number, which stops the program with its error.
include _fn_checks
wfcreate u 40
series x = @obsnum
series w = x
w(5) = NA

series y = log(x) * x(-1) + @movav(x, 12)
for !i = 1 to 40
  if !i < 12 then
    if not @isna(y(!i)) then
      call fail("y(" + @str(!i) + ") is " + @str(y(!i)) + " where the window leaves the page")
    endif
  else
    call within("y(" + @str(!i) + ")", y(!i), log(!i) * (!i - 1) + (!i - 5.5), 1e-13)
  endif
next

series chain = x*1+(x*2+(x*3+(x*4+(x*5+(x*6+(x*7+(x*8+(x*9+(x*10)))))))))
for !i = 1 to 40
  call within("chain(" + @str(!i) + ")", chain(!i), 55 * !i, 0)
next

series v = w * 2 + 1
series big = w > 3
if not @isna(v(5)) or not @isna(big(5)) or v(6) <> 13 or big(6) <> 1 or big(2) <> 0 then
  call fail("NA data: v(5)=" + @str(v(5)) + " big(5)=" + @str(big(5)) + " v(6)=" + @str(v(6)) + " big(6)=" + @str(big(6)))
endif

series l = log(x - 3) ' stops here
