' the labels of quarterly.dta's code column, as read back by an independent reader
if @len(@elem(codelabel, "2001q1")) <> @len("low") or @elem(codelabel, "2001q1") <> "low" then
  seterr "codelabel at 2001q1 is [" + @elem(codelabel, "2001q1") + "], not low"
endif
if @len(@elem(codelabel, "2001q2")) <> @len("mid") or @elem(codelabel, "2001q2") <> "mid" then
  seterr "codelabel at 2001q2 is [" + @elem(codelabel, "2001q2") + "], not mid"
endif
if @len(@elem(codelabel, "2001q3")) <> @len("high") or @elem(codelabel, "2001q3") <> "high" then
  seterr "codelabel at 2001q3 is [" + @elem(codelabel, "2001q3") + "], not high"
endif
if @len(@elem(codelabel, "2001q4")) <> @len("low") or @elem(codelabel, "2001q4") <> "low" then
  seterr "codelabel at 2001q4 is [" + @elem(codelabel, "2001q4") + "], not low"
endif
if @len(@elem(codelabel, "2002q1")) <> @len("mid") or @elem(codelabel, "2002q1") <> "mid" then
  seterr "codelabel at 2002q1 is [" + @elem(codelabel, "2002q1") + "], not mid"
endif
if @len(@elem(codelabel, "2002q2")) <> @len("high") or @elem(codelabel, "2002q2") <> "high" then
  seterr "codelabel at 2002q2 is [" + @elem(codelabel, "2002q2") + "], not high"
endif
if @len(@elem(codelabel, "2002q3")) <> @len("low") or @elem(codelabel, "2002q3") <> "low" then
  seterr "codelabel at 2002q3 is [" + @elem(codelabel, "2002q3") + "], not low"
endif
if @len(@elem(codelabel, "2002q4")) <> @len("mid") or @elem(codelabel, "2002q4") <> "mid" then
  seterr "codelabel at 2002q4 is [" + @elem(codelabel, "2002q4") + "], not mid"
endif
