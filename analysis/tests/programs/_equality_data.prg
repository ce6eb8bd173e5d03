' The data of the equality-test programs: twelve values with ties in three
' categories (g3) and in two (g2). Reference values come from
' make_equality_references.R.
wfcreate u 12
series y
y.fill 3.1, 4.5, 2.2, 4.5, 5.0, 6.3, 7.7, 6.3, 5.9, 8.8, 4.5, 7.1
series g3
g3.fill 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3
series g2 = g3 > 1
