' Lags, leads, offsets and indices as large as an int32 holds (and past it)
' are bounded by the page or the object: NA or the Part's error, with no
' signed overflow (each statement below overflowed before, and @SUM of
' x(2147483647) ended the release build with a segmentation fault).
include _fn_checks
wfcreate u 40
series x = @trend
series y = x^2
table(2,2) t
vector(3) v = 1
matrix(2,2) m = 1
' A lag past the page leaves no observation; x(-39) keeps only the last
' one, x(0) = 0 (@TREND counts from 0).
scalar s1 = @sum(x(2147483647))
scalar s2 = @mean(x(-2147483648))
scalar s3 = @sum(x(-39))
scalar s4 = @sum(x(-40))
scalar s5 = @cor(x(-2147483648), y)
scalar s6 = @obs(x(2147483647))
if not @isna(s1) or not @isna(s2) or s3 <> 0 or not @isna(s4) or not @isna(s5) or s6 <> 0 then
  call fail("the extreme lags give " + @str(s1) + " " + @str(s2) + " " + @str(s3) + " " + @str(s4) + " " + @str(s5) + " " + @str(s6))
endif
call fails("equation e.ls y c x(-2147483648)", "missing data")
' An end offset past the page stops at the page; a start offset past it
' is outside the range.
smpl @first @last--2147483647
!n1 = @obssmpl
smpl @first-2147483647 @last
!n2 = @obssmpl
smpl @all
if !n1 <> 40 or !n2 <> 40 then
  call fail("offsets past the page give samples of " + @str(!n1) + " and " + @str(!n2))
endif
call fails("smpl @first+2147483647 @last", "outside of workfile range")
call fails("t(-2147483648, 1) = 1", "(-2147483648,1) is not a valid index for table T")
call fails("t(2147483647, 1) = 1", "(2147483647,1) is not a valid index for table T")
call fails("scalar a = t(-2147483648, 1)", "(-2147483648,1) is not a valid index for table T")
call fails("scalar a = v(-2147483648)", "out of range) coefficient or matrix index -2147483648")
call fails("scalar a = m(2147483648, 1)", "out of range) coefficient or matrix index 2147483648")
' The size check itself overflowed: 2147483647^2 elements times 8 bytes.
call fails("matrix mi = @identity(2147483647)", "Matrix dimensions too large")
