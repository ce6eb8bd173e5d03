' @TABLENAMES of text files: each holds one table named by the file, with
' any of the text format's extensions, a ".dat" file that is no GAUSS
' dataset, and an extension that no format claims; a name with a blank
' comes back in quotes.
subroutine tables(string %file, string %want)
  %got = @tablenames(%file)
  if @len(%got) <> @len(%want) or %got <> %want then
    seterr "@tablenames(" + %file + ") gives [" + %got + "], not [" + %want + "]"
  endif
endsub

call tables("data/sales.csv", "sales")
call tables("data/REPORT.TXT", "REPORT")
call tables("data/prices.prn", "prices")
call tables("data/readings.dat", "readings")
call tables("data/notes.log", "notes")
call tables("data/sales 2024.csv", """sales 2024""")
