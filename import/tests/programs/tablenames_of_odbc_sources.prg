' @TABLENAMES of ODBC sources: a file data source lists the tables and
' views of the SQLite database it names, in the driver's order, a name
' with a blank in quotes; a query file holds one table, its query, which
' is no named table.
subroutine tables(string %file, string %want)
  %got = @tablenames(%file)
  if @len(%got) <> @len(%want) or %got <> %want then
    seterr "@tablenames(" + %file + ") gives [" + %got + "], not [" + %want + "]"
  endif
endsub

call tables("data/sales.dsn", "obs ""odd name"" recent")
call tables("data/first.dqy", "")
