' labelled.sav, as read back by an independent reader
if @abs(@elem(answer, "1") - 1) > 1e-9 then
  seterr "answer at 1 is " + @str(@elem(answer, "1")) + ", not 1"
endif
if @abs(@elem(answer, "2") - 2) > 1e-9 then
  seterr "answer at 2 is " + @str(@elem(answer, "2")) + ", not 2"
endif
if @abs(@elem(size, "1") - 1) > 1e-9 then
  seterr "size at 1 is " + @str(@elem(size, "1")) + ", not 1"
endif
if @abs(@elem(size, "2") - 2) > 1e-9 then
  seterr "size at 2 is " + @str(@elem(size, "2")) + ", not 2"
endif
if @len(@elem(answerlabel, "1")) <> @len("yes") or @elem(answerlabel, "1") <> "yes" then
  seterr "answerlabel at 1 is [" + @elem(answerlabel, "1") + "], not yes"
endif
if @len(@elem(answerlabel, "2")) <> @len("no") or @elem(answerlabel, "2") <> "no" then
  seterr "answerlabel at 2 is [" + @elem(answerlabel, "2") + "], not no"
endif
if @len(@elem(sizelabel, "1")) <> @len("small") or @elem(sizelabel, "1") <> "small" then
  seterr "sizelabel at 1 is [" + @elem(sizelabel, "1") + "], not small"
endif
if @len(@elem(sizelabel, "2")) <> @len("large") or @elem(sizelabel, "2") <> "large" then
  seterr "sizelabel at 2 is [" + @elem(sizelabel, "2") + "], not large"
endif
