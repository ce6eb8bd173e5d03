' The statistics table of a matrix (the STATS view, frozen): for each
' column its mean, median, extremes, standard deviation, skewness and
' kurtosis, the Jarque-Bera statistic with its chi-square(2) probability,
' sum, sum of squared deviations and count, NA left out column by column;
' a symmetric matrix is described in full. Values are closed forms of the
' data; the table shows six decimals.
include _view_checks
wfcreate u 5
matrix(5, 2) m
m.fill 1, 2, 3, 4, 10, 5, na, 3, 1, 3
freeze(tm) m.stats
call celltext(tm, 3, 2, "C1")
call celltext(tm, 3, 3, "C2")

' column 1 (1, 2, 3, 4, 10): deviations -3 -2 -1 0 6
' column 2 (5, 3, 1, 3): deviations 2 0 -2 0
!skew1 = (180 / 5) / 10 ^ 1.5
!kurt1 = (1394 / 5) / 10 ^ 2
!jb1 = 5 / 6 * (!skew1 ^ 2 + (!kurt1 - 3) ^ 2 / 4)
!jb2 = 4 / 6 * ((2 - 3) ^ 2 / 4)
%labels = "Mean Median Maximum Minimum Std. Dev. Skewness Kurtosis"
%column1 = "4 3 10 1 @sqrt(50/4) !skew1 !kurt1"
%column2 = "3 3 5 1 @sqrt(8/3) 0 2"
for !k = 1 to 7
  !row = 4 + !k
  %want1 = @word(%column1, !k)
  %want2 = @word(%column2, !k)
  call cellnear(tm, !row, 2, {%want1}, 5e-6)
  call cellnear(tm, !row, 3, {%want2}, 5e-6)
next
call celltext(tm, 5, 1, "Mean")
call celltext(tm, 9, 1, "Std. Dev.")
call celltext(tm, 13, 1, "Jarque-Bera")
call cellnear(tm, 13, 2, !jb1, 5e-7)
call cellnear(tm, 13, 3, !jb2, 5e-7)
call cellnear(tm, 14, 2, @exp(-!jb1 / 2), 5e-7)
call cellnear(tm, 14, 3, @exp(-!jb2 / 2), 5e-7)
call cellnear(tm, 16, 2, 20, 0)
call cellnear(tm, 16, 3, 12, 0)
call cellnear(tm, 17, 2, 50, 0)
call cellnear(tm, 17, 3, 8, 0)
call celltext(tm, 19, 1, "Observations")
call cellnear(tm, 19, 2, 5, 0)
call cellnear(tm, 19, 3, 4, 0)

' a symmetric matrix: every column of the full matrix
sym(2) s
s.fill 1, 2, 5
freeze(ts) s.stats
call cellnear(ts, 5, 2, 1.5, 5e-7)
call cellnear(ts, 5, 3, 3.5, 5e-7)
call cellnear(ts, 9, 3, @sqrt(4.5), 5e-7)
call cellnear(ts, 19, 3, 2, 0)
