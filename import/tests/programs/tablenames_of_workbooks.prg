' @TABLENAMES of an xlsx workbook: its defined names that are ranges, then
' its worksheets that are not empty; the chart sheet, the empty sheet and
' a name for a constant are not tables. (The workbooks are the dataset
' library's fixtures, written by dataset/tests/data/sheet/xlsx/make_xlsx_fixtures.py.)
%got = @tablenames("data/several_sheets.xlsx")
if @len(%got) <> @len("Prices Spaced Data Mixed") or %got <> "Prices Spaced Data Mixed" then
  seterr "several_sheets.xlsx lists [" + %got + "]"
endif
%got = @tablenames("data/macro_enabled.xlsm")
if @len(%got) <> @len("M") or %got <> "M" then
  seterr "macro_enabled.xlsm lists [" + %got + "]"
endif
