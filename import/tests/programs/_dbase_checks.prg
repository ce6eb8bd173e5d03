' prices.dbf, as read back by an independent reader
if @len(@elem(name, "1")) <> @len("apple") or @elem(name, "1") <> "apple" then
  seterr "name at 1 is [" + @elem(name, "1") + "], not apple"
endif
if @len(@elem(name, "2")) <> @len("fig") or @elem(name, "2") <> "fig" then
  seterr "name at 2 is [" + @elem(name, "2") + "], not fig"
endif
if @len(@elem(name, "3")) <> @len("pear") or @elem(name, "3") <> "pear" then
  seterr "name at 3 is [" + @elem(name, "3") + "], not pear"
endif
if @abs(@elem(price, "1") - 1.25) > 1e-9 then
  seterr "price at 1 is " + @str(@elem(price, "1")) + ", not 1.25"
endif
if not @isna(@elem(price, "2")) then
  seterr "price at 2 should be NA"
endif
if @abs(@elem(price, "3") - 2.5) > 1e-9 then
  seterr "price at 3 is " + @str(@elem(price, "3")) + ", not 2.5"
endif
if @abs(@elem(qty, "1") - 10) > 1e-9 then
  seterr "qty at 1 is " + @str(@elem(qty, "1")) + ", not 10"
endif
if @abs(@elem(qty, "2") - 7) > 1e-9 then
  seterr "qty at 2 is " + @str(@elem(qty, "2")) + ", not 7"
endif
if @abs(@elem(qty, "3") - 3) > 1e-9 then
  seterr "qty at 3 is " + @str(@elem(qty, "3")) + ", not 3"
endif
