' quarterly.dta matched by date, as read back by an independent reader
if @abs(@elem(gdp, "2001q1") - 100.5) > 1e-9 then
  seterr "gdp at 2001q1 is " + @str(@elem(gdp, "2001q1")) + ", not 100.5"
endif
if @abs(@elem(gdp, "2001q2") - 101.25) > 1e-9 then
  seterr "gdp at 2001q2 is " + @str(@elem(gdp, "2001q2")) + ", not 101.25"
endif
if not @isna(@elem(gdp, "2001q3")) then
  seterr "gdp at 2001q3 should be NA"
endif
if @abs(@elem(gdp, "2001q4") - 103) > 1e-9 then
  seterr "gdp at 2001q4 is " + @str(@elem(gdp, "2001q4")) + ", not 103"
endif
if @abs(@elem(gdp, "2002q1") - 104.75) > 1e-9 then
  seterr "gdp at 2002q1 is " + @str(@elem(gdp, "2002q1")) + ", not 104.75"
endif
if @abs(@elem(gdp, "2002q2") - 105.5) > 1e-9 then
  seterr "gdp at 2002q2 is " + @str(@elem(gdp, "2002q2")) + ", not 105.5"
endif
if @abs(@elem(gdp, "2002q3") - 106) > 1e-9 then
  seterr "gdp at 2002q3 is " + @str(@elem(gdp, "2002q3")) + ", not 106"
endif
if @abs(@elem(gdp, "2002q4") - 107.25) > 1e-9 then
  seterr "gdp at 2002q4 is " + @str(@elem(gdp, "2002q4")) + ", not 107.25"
endif
if @abs(@elem(x, "2001q1") - 3) > 1e-9 then
  seterr "x at 2001q1 is " + @str(@elem(x, "2001q1")) + ", not 3"
endif
if @abs(@elem(x, "2001q2") - -1) > 1e-9 then
  seterr "x at 2001q2 is " + @str(@elem(x, "2001q2")) + ", not -1"
endif
if @abs(@elem(x, "2001q3") - 2) > 1e-9 then
  seterr "x at 2001q3 is " + @str(@elem(x, "2001q3")) + ", not 2"
endif
if @abs(@elem(x, "2001q4") - 5) > 1e-9 then
  seterr "x at 2001q4 is " + @str(@elem(x, "2001q4")) + ", not 5"
endif
if @abs(@elem(x, "2002q1") - -4) > 1e-9 then
  seterr "x at 2002q1 is " + @str(@elem(x, "2002q1")) + ", not -4"
endif
if @abs(@elem(x, "2002q2") - 1) > 1e-9 then
  seterr "x at 2002q2 is " + @str(@elem(x, "2002q2")) + ", not 1"
endif
if @abs(@elem(x, "2002q3") - 0) > 1e-9 then
  seterr "x at 2002q3 is " + @str(@elem(x, "2002q3")) + ", not 0"
endif
if @abs(@elem(x, "2002q4") - 6) > 1e-9 then
  seterr "x at 2002q4 is " + @str(@elem(x, "2002q4")) + ", not 6"
endif
if @abs(@elem(code, "2001q1") - 1) > 1e-9 then
  seterr "code at 2001q1 is " + @str(@elem(code, "2001q1")) + ", not 1"
endif
if @abs(@elem(code, "2001q2") - 2) > 1e-9 then
  seterr "code at 2001q2 is " + @str(@elem(code, "2001q2")) + ", not 2"
endif
if @abs(@elem(code, "2001q3") - 3) > 1e-9 then
  seterr "code at 2001q3 is " + @str(@elem(code, "2001q3")) + ", not 3"
endif
if @abs(@elem(code, "2001q4") - 1) > 1e-9 then
  seterr "code at 2001q4 is " + @str(@elem(code, "2001q4")) + ", not 1"
endif
if @abs(@elem(code, "2002q1") - 2) > 1e-9 then
  seterr "code at 2002q1 is " + @str(@elem(code, "2002q1")) + ", not 2"
endif
if @abs(@elem(code, "2002q2") - 3) > 1e-9 then
  seterr "code at 2002q2 is " + @str(@elem(code, "2002q2")) + ", not 3"
endif
if @abs(@elem(code, "2002q3") - 1) > 1e-9 then
  seterr "code at 2002q3 is " + @str(@elem(code, "2002q3")) + ", not 1"
endif
if @abs(@elem(code, "2002q4") - 2) > 1e-9 then
  seterr "code at 2002q4 is " + @str(@elem(code, "2002q4")) + ", not 2"
endif
if @len(@elem(region, "2001q1")) <> @len("north") or @elem(region, "2001q1") <> "north" then
  seterr "region at 2001q1 is [" + @elem(region, "2001q1") + "], not north"
endif
if @len(@elem(region, "2001q2")) <> @len("south") or @elem(region, "2001q2") <> "south" then
  seterr "region at 2001q2 is [" + @elem(region, "2001q2") + "], not south"
endif
if @elem(region, "2001q3") <> "" then
  seterr "region at 2001q3 is [" + @elem(region, "2001q3") + "], not "
endif
if @len(@elem(region, "2001q4")) <> @len("east") or @elem(region, "2001q4") <> "east" then
  seterr "region at 2001q4 is [" + @elem(region, "2001q4") + "], not east"
endif
if @len(@elem(region, "2002q1")) <> @len("west") or @elem(region, "2002q1") <> "west" then
  seterr "region at 2002q1 is [" + @elem(region, "2002q1") + "], not west"
endif
if @len(@elem(region, "2002q2")) <> @len("north") or @elem(region, "2002q2") <> "north" then
  seterr "region at 2002q2 is [" + @elem(region, "2002q2") + "], not north"
endif
if @len(@elem(region, "2002q3")) <> @len("south") or @elem(region, "2002q3") <> "south" then
  seterr "region at 2002q3 is [" + @elem(region, "2002q3") + "], not south"
endif
if @len(@elem(region, "2002q4")) <> @len("east") or @elem(region, "2002q4") <> "east" then
  seterr "region at 2002q4 is [" + @elem(region, "2002q4") + "], not east"
endif
