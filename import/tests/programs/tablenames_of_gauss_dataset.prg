' A ".dat" file with a GAUSS header is a GAUSS dataset, not a text file:
' its one table is the data table, which @TABLENAMES does not list.
%t = @tablenames("data/survey.dat")
if %t <> "" then
  seterr "@tablenames of a GAUSS dataset gives [" + %t + "]"
endif
