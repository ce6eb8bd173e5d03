' Run from the command window at the end of the typed day: writes what the
' dialogs made (the forecast's count and its root mean squared error
' against y) for the test to compare with its own least squares.
!n = @obs(yf)
!rmse = @sqrt(@sumsq(y - yf) / !n)
text out
out.append forecast {!n} rmse {!rmse}
out.save day_done.txt
