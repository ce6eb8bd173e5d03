' the dates of prices.dbf, as read back by an independent reader
if @datestr(@elem(day, "1"), "YYYY-MM-DD") <> "2001-01-05" then
  seterr "day at 1 is " + @datestr(@elem(day, "1"), "YYYY-MM-DD") + ", not 2001-01-05"
endif
if @datestr(@elem(day, "2"), "YYYY-MM-DD") <> "2001-02-12" then
  seterr "day at 2 is " + @datestr(@elem(day, "2"), "YYYY-MM-DD") + ", not 2001-02-12"
endif
