' SMPL with IF conditions (NA, alpha series, AND, OR, NOT, lags) and
' sample objects: SAMPLE with a text and without one (a copy of the current
' sample), SMPL of a sample object with a further condition, the SET
' procedure, @OBS, and a sample object read as a series of 1 and 0. X is 0
' to 19 on 1990 to 2009, NA in 1992; S is "a" in 1990 and 1991, empty in
' 1994 and "b" elsewhere.
include _wf_checks

subroutine case(string %text, scalar n, string %first, string %last, scalar total, string %stored)
  smpl {%text}
  call same("SMPL " + %text + ": @OBSSMPL", @obssmpl, n)
  call sametext("SMPL " + %text + ": first observation", @otods(1), %first)
  call sametext("SMPL " + %text + ": last observation", @otods(@obssmpl), %last)
  call same("SMPL " + %text + ": sum of X", @sum(x), total)
  call sametext("SMPL " + %text + ": @PAGESMPL", @pagesmpl, %stored)
endsub

wfcreate a 1990 2009
series x = @trend
x(3) = na
alpha s = "b"
s(1) = "a"
s(2) = "a"
s(5) = ""

' a condition that is NA excludes the observation
call case("@all if x > 15", 4, "2006", "2009", 70, "@ALL IF X > 15")
call case("if x <> 5", 18, "1990", "2009", 183, "@ALL IF X <> 5")
call case("@all if x < 3", 2, "1990", "1991", 1, "@ALL IF X < 3")
call case("@all if not (x > 2)", 2, "1990", "1991", 1, "@ALL IF NOT (X > 2)")
' comparing with NA asks whether the value is NA
call case("@all if x = na", 1, "1992", "1992", na, "@ALL IF X = NA")
call case("@all if x <> na", 19, "1990", "2009", 188, "@ALL IF X <> NA")
call case("@all if @isna(x)", 1, "1992", "1992", na, "@ALL IF @ISNA(X)")
call case("@all if x > 3 and x < 7", 3, "1994", "1996", 15, "@ALL IF X > 3 AND X < 7")
call case("@all if x < 2 or x > 17", 4, "1990", "2009", 38, "@ALL IF X < 2 OR X > 17")
call case("@all if x(-1) > 16", 2, "2008", "2009", 37, "@ALL IF X(-1) > 16")
call case("1990 1995 if x >= 2", 3, "1993", "1995", 12, "1990 1995 IF X >= 2")
' alpha series compare as texts; the text keeps the case inside quotes
call case("@all if s = ""a""", 2, "1990", "1991", 1, "@ALL IF S = ""a""")
' an empty text is missing: comparing it with another text is NA
call case("@all if s <> ""a""", 17, "1992", "2009", 183, "@ALL IF S <> ""a""")
call case("@all if s = """"", 1, "1994", "1994", 4, "@ALL IF S = """"")
call case("@all if @len(s) = 0", 1, "1994", "1994", 4, "@ALL IF @LEN(S) = 0")
call case("@all if s = ""a"" or x = 19", 3, "1990", "2009", 20, "@ALL IF S = ""a"" OR X = 19")

' sample objects
sample s1 1995 1999
sample s2 @all if x > 10
call same("S1.@OBS", s1.@obs, 5)
call same("S2.@OBS", s2.@obs, 9)
call case("s1", 5, "1995", "1999", 35, "1995 1999")
' a further condition joins the object's own
call case("s2 if x < 15", 4, "2001", "2004", 50, "@ALL IF (X > 10) AND (X < 15)")
' SET changes the object, not the sample taken from it before
s1.set 2000 2001
call same("S1.@OBS after S1.SET 2000 2001", s1.@obs, 2)
call same("@OBSSMPL after S1.SET", @obssmpl, 4)
call case("s1 if x > 10", 1, "2001", "2001", 11, "2000 2001 IF X > 10")
' SAMPLE without a text copies the current sample
smpl 1993 1996
sample s3
call same("S3.@OBS, copied from SMPL 1993 1996", s3.@obs, 4)
smpl @all
smpl s3
call sametext("@PAGESMPL after SMPL S3", @pagesmpl, "1993 1996")
' in a series expression a sample object is 1 inside it and 0 outside
smpl @all
series inside = s2
call same("sum of a series of S2", @sum(inside), 9)
call same("a series of S2 in 1990", inside(1), 0)
call same("a series of S2 in 2005", inside(16), 1)
