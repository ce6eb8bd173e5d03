' quarterly.dta rows where the next x exceeds the x two rows back, as read back by an independent reader
if @abs(@elem(x, "1") - 2) > 1e-9 then
  seterr "x at 1 is " + @str(@elem(x, "1")) + ", not 2"
endif
if @abs(@elem(x, "2") - 0) > 1e-9 then
  seterr "x at 2 is " + @str(@elem(x, "2")) + ", not 0"
endif
