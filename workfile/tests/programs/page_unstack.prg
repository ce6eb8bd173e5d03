' PAGEUNSTACK: unstacking the stack of a quarterly page gives the source
' back (every value compared); a small panel of COUNTRY and YEAR unstacks
' into GDPUS and GDPUK with a group GDP and a pool COUNTRY of US and UK, as
' pandas.pivot does
' (reference/page_unstack_reference.py); a series constant within each year
' is copied once; the name pattern and date values name the new series.
include _wf_checks

wfcreate(wf=unstack, page=macro) q 2000 2009
series gdpus = @trend + 1
series gdpuk = 100 + @trend + 1
series gdpjpn = 200 + @trend + 1
series price = @trend * 3
pagestack us uk jpn @ gdp? price
pageunstack(page=wide) var01 id01
call sametext("frequency after stack and unstack", @pagefreq, "Q")
call same("@OBSRANGE after stack and unstack", @obsrange, 40)
call sametext("first date after stack and unstack", @otod(1), "2000Q1")
for !i = 1 to 40
  call same("GDPUS back at " + @str(!i), gdpus(!i), !i)
  call same("GDPUK back at " + @str(!i), gdpuk(!i), 100 + !i)
  call same("GDPJPN back at " + @str(!i), gdpjpn(!i), 200 + !i)
  call same("PRICE copied once at " + @str(!i), price(!i), 3 * (!i - 1))
next
call same("group GDP made", @isobject("gdp"), 1)
call same("members of GDP", gdp.@count, 3)
call same("PRICE not unstacked", @isobject("pricejpn"), 0)

' a panel of two countries over three years
wfcreate(wf=panel, page=long) u 6
alpha country = @recode(@trend < 3, "us", "uk")
series year = 2001 + @mod(@trend, 3)
series gdp = 10 * (@trend + 1)
series world = year - 2000
pageunstack(page=bycountry) country year @ gdp world
call same("@OBSRANGE by country", @obsrange, 3)
call same("GDPUK in the first year", gdpuk(1), 40)
call same("GDPUS in the last year", gdpus(3), 30)
call same("WORLD copied once", world(2), 2)
call same("no WORLDUS", @isobject("worldus"), 0)
' the pool of the unstacking values is named like the unstacking identifier
call sametext("pool COUNTRY made", @lower(country.@type), "pool")
country.genr twice? = 2 * gdp?
call same("pool member US", twiceus(3), 60)
call same("pool member UK", twiceuk(1), 80)

' the pattern places the value; a date unstacking value reads YYYYMMDD
pageselect long
pageunstack(page=pat, namepat=?_*) country year @ gdp
call same("US_GDP in the second year", us_gdp(2), 20)
' the dates of the stack as unstacking values: one series per quarter
pageselect unstack\macro_stk
pageunstack(page=bydate) id01 var01 @ gdp
call same("@OBSRANGE by date", @obsrange, 3)
call same("GDP20000101 of US", gdp20000101(3), 1)
call same("GDP20091001 of JPN", gdp20091001(1), 240)

' without PAGE= the workfile names the new page Untitled
pageselect panel\long
pageunstack country year @ gdp
call sametext("an unstack page without a name", @pagename, "Untitled")
call same("GDPUK of the unnamed page", gdpuk(1), 40)
