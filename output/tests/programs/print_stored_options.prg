' PRINT and OUTPUT with the print options the settings file keeps
' (print_stored_options.ini): its PDF printer takes the table, in landscape
' (the page is letter turned on its side: pdfinfo shows 792 x 612 points),
' and OUTPUT(T) sends the same print to a text file instead.
wfcreate a 2001 2004
series y = @trend + 1
freeze(tab) y.sheet
print tab
if not @fileexist("printed.pdf") then
  seterr "the PDF printer wrote no file"
endif
output(t) result
print tab
output off
