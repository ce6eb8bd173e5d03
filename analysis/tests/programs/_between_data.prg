' The data of the programs of equality tests between series: three series
' of twelve observations with missing values in two of them, and a series
' with no value at all. Reference values come from make_equality_references.R.
wfcreate u 12
series a
a.fill 3.1, 4.5, 2.2, 4.5, 5.0, 6.3, 7.7, 6.3, 5.9, 8.8, 4.5, 7.1
series b
b.fill 5.2, 6.1, na, 7.4, 4.4, 8.0, 6.6, 5.5, 9.1, 7.0, na, 6.2
series s3
s3.fill 1.5, 2.0, 3.3, 2.8, na, 4.1, 3.9, 2.2, 3.0, 2.6, 1.9, 3.4
series empty = na
group g2 a b
group g3 a b s3
