' Stata and SPSS files open for @TABLENAMES, which lists none of their
' tables: the data table is left out by name, and the value-label tables
' (a Stata file's own, an SPSS file's label01...) by their kind.
%t = @tablenames("data/labelled.dta")
if %t <> "" then
  seterr "@tablenames of a Stata file gives [" + %t + "]"
endif
%t = @tablenames("data/labelled.sav")
if %t <> "" then
  seterr "@tablenames of an SPSS system file gives [" + %t + "]"
endif
%t = @tablenames("data/labelled.por")
if %t <> "" then
  seterr "@tablenames of an SPSS portable file gives [" + %t + "]"
endif
