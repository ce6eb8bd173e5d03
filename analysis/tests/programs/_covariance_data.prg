' The data of the covariance programs: three series with missing values
' and ties and a frequency weight series (the same values as the engine's
' fixture stats/tests/data/covariance_data.csv, whose reference values
' come from make_covariance_reference.R beside it).
wfcreate u 12
series x
x.fill 1.5, 2.0, 3.25, na, 4.0, 2.0, 5.5, 6.0, 4.0, 7.5, 3.0, 8.0
series y
y.fill 2.0, 2.0, 4.5, 3.0, 3.5, 5.0, 5.0, 7.25, na, 6.0, 1.0, 9.5
series z
z.fill 3.1, 2.7, na, 1.9, 2.2, 4.8, 0.5, 1.1, 3.3, 2.2, 5.0, 0.4
series w
w.fill 1, 2, 1, 3, 1, 2, 1, 3, 1, 2, 1, 2
group g x y z
group gxy x y
