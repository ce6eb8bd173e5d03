' quarterly.dta rows where the previous x is positive, as read back by an independent reader
if @abs(@elem(x, "1") - -1) > 1e-9 then
  seterr "x at 1 is " + @str(@elem(x, "1")) + ", not -1"
endif
if @abs(@elem(x, "2") - 5) > 1e-9 then
  seterr "x at 2 is " + @str(@elem(x, "2")) + ", not 5"
endif
if @abs(@elem(x, "3") - -4) > 1e-9 then
  seterr "x at 3 is " + @str(@elem(x, "3")) + ", not -4"
endif
if @abs(@elem(x, "4") - 0) > 1e-9 then
  seterr "x at 4 is " + @str(@elem(x, "4")) + ", not 0"
endif
if @abs(@elem(gdp, "1") - 101.25) > 1e-9 then
  seterr "gdp at 1 is " + @str(@elem(gdp, "1")) + ", not 101.25"
endif
if @abs(@elem(gdp, "2") - 103) > 1e-9 then
  seterr "gdp at 2 is " + @str(@elem(gdp, "2")) + ", not 103"
endif
if @abs(@elem(gdp, "3") - 104.75) > 1e-9 then
  seterr "gdp at 3 is " + @str(@elem(gdp, "3")) + ", not 104.75"
endif
if @abs(@elem(gdp, "4") - 106) > 1e-9 then
  seterr "gdp at 4 is " + @str(@elem(gdp, "4")) + ", not 106"
endif
