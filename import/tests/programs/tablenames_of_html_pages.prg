' @TABLENAMES of HTML pages: the tables and text blocks that look like
' data, numbered in page order (a table of two rows is not one of them),
' and nothing for a page without any.
%got = @tablenames("data/three_tables.htm")
if @len(%got) <> @len("Table01 Table02 Table03") or %got <> "Table01 Table02 Table03" then
  seterr "three_tables.htm lists [" + %got + "]"
endif
%got = @tablenames("data/no_tables.html")
if %got <> "" then
  seterr "no_tables.html lists [" + %got + "]"
endif
