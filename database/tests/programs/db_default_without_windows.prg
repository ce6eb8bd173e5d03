' DBCREATE's own example without windows: the database DBCREATE makes (and
' DBOPEN or DB opens) is the default one, as its window makes it in a
' windowed run, so STORE writes into KLEIN_DB and not into files CN.DB and
' P.DB beside the program. KLEIN_DB.PACK runs on the open database of that
' alias as DBPACK does. The windowed run of this program
' (WindowedDefaultDatabaseIsTheOneOpened) leaves the same database.
wfcreate(wf=kl) a 1920 1941
series cn = 50 + @trend
series p = 10 + 2 * @trend
dbcreate klein_db
store cn p
%stored = @upper(@trim(@wlookup("klein_db::*")))
if @len(%stored) <> @len("CN P") or %stored <> "CN P" then
  seterr "KLEIN_DB holds [" + %stored + "], not CN P"
endif
if @fileexist("cn.db") or @fileexist("p.db") then
  seterr "STORE wrote files beside the program"
endif
klein_db.pack
dbcreate second_db
series wp = @trend
store wp
dbopen klein_db
store(o) wp
%second = @upper(@trim(@wlookup("second_db::*")))
%first = @upper(@trim(@wlookup("klein_db::*")))
if %second <> "WP" or %first <> "CN P WP" then
  seterr "DBOPEN left the default elsewhere: [" + %first + "] [" + %second + "]"
endif
logmode l
logmsg stored {%first} and {%second}
logsave default_db_log
exit
