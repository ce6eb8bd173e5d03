' Run from the command window at the end of the typed day: writes what the
' windows made (the forecast's count and its root mean squared error against
' y, the value typed into z's spreadsheet, the w of Generate Series) for the
' test to compare with its own least squares and the values it typed.
!n = @obs(yf)
!rmse = @sqrt(@sumsq(y - yf) / !n)
!z = @elem(z, "1962")
!w = @elem(w, "1962")
text out
out.append forecast {!n} rmse {!rmse} z1962 {!z} w1962 {!w}
out.save day_done.txt
