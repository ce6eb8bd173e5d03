' the dates of prices.dbf, as read back by an independent reader (fig has none)
if @len(@datestr(@elem(day, "1"), "YYYY-MM-DD")) <> @len("2001-01-05") or @datestr(@elem(day, "1"), "YYYY-MM-DD") <> "2001-01-05" then
  seterr "day at 1 is " + @datestr(@elem(day, "1"), "YYYY-MM-DD") + ", not 2001-01-05"
endif
if not @isna(@elem(day, "2")) then
  seterr "day at 2 should be NA"
endif
if @len(@datestr(@elem(day, "3"), "YYYY-MM-DD")) <> @len("2001-02-12") or @datestr(@elem(day, "3"), "YYYY-MM-DD") <> "2001-02-12" then
  seterr "day at 3 is " + @datestr(@elem(day, "3"), "YYYY-MM-DD") + ", not 2001-02-12"
endif
