' A program file in UTF-8, as the editors here write it, is read as UTF-8:
' a line that Windows-1252 holds whole becomes its Windows-1252 bytes, so
' that "Données" in it meets "Données" of a Windows-1252 file (or typed in a
' window) byte for byte and names the sheet of a workbook; a line holding a
' character the code page lacks (Cyrillic here) keeps its UTF-8 whole.
include _fn_checks
include _text_1252
%w = "Données café"
if @len(%w) <> @len(%w1252) or %w <> %w1252 then
  call fail("the UTF-8 line's text differs from the Windows-1252 file's")
endif
%e = "é"
if %e <> %e1252 or %e = "é " then
  call fail("é differs from the Windows-1252 file's")
endif
' the sheet of that name is found
wfopen data/named_sheets.xlsx range="Données"
if @pagename <> "Named_sheets" or @obsrange <> 1 or v(1) <> 7 then
  call fail("the sheet Données opened as " + @pagename + " of " + @str(@obsrange) + " observations")
endif
' Cyrillic is kept whole, not replaced: two words that differ in one letter
' stay different, and a line that holds both keeps both
%r1 = "Привет"
%r2 = "Привед"
if %r1 = %r2 then
  call fail("Привет and Привед read the same")
endif
%both = "Привет, Données"
if %both = %r2 + ", Données" then
  call fail("a line of Cyrillic and accents lost its Cyrillic")
endif
