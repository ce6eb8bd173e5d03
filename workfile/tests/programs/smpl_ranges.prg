' SMPL with date ranges: pairs, several pairs, @FIRST and @LAST with
' offsets (numbers, expressions, a unit), @ALL and bounds beyond the page.
' Each case gives the observations kept, the first and last of them, the
' sum of X over them and the text @PAGESMPL gives back. X is 0 to 19 on
' 1990 to 2009, NA in 1992, so a sum is that of whole numbers from a to b,
' (a + b)(b - a + 1) / 2, less the 2 of 1992 when the range holds it.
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

call case("1995 1999", 5, "1995", "1999", 35, "1995 1999")
call case("@all", 20, "1990", "2009", 188, "@ALL")
call case("@first @first+4", 5, "1990", "1994", 8, "@FIRST @FIRST+4")
call case("@last-2 @last", 3, "2007", "2009", 54, "@LAST-2 @LAST")
call case("@first+1 @last-1", 18, "1991", "2008", 169, "@FIRST+1 @LAST-1")
call case("@first+3 @first+3", 1, "1993", "1993", 3, "@FIRST+3 @FIRST+3")
' an offset is an integer expression, written back as its value
call case("@first+1+1 @last-(2*3)", 12, "1992", "2003", 88, "@FIRST+2 @LAST-6")
!k = 4
call case("@first+!k @last", 16, "1994", "2009", 184, "@FIRST+4 @LAST")
' a count with a unit moves the date itself
call case("1990 1995+2y", 8, "1990", "1997", 26, "1990 1995+2Y")
' several pairs, kept apart by two blanks in the text
call case("1991 1992 1995 1996", 4, "1991", "1996", 12, "1991 1992  1995 1996")
call case("1991 1992 1995 1996 2008 @last", 6, "1991", "2009", 49, "1991 1992  1995 1996  2008 @LAST")
' bounds beyond the page keep what lies inside it
call case("1985 1992", 3, "1990", "1992", 1, "1985 1992")
call case("2005 2015", 5, "2005", "2009", 85, "2005 2015")
call case("@first-1 @last+3", 20, "1990", "2009", 188, "@FIRST-1 @LAST+3")

' a quarterly page reads quarters, and years as their first or last quarter
wfcreate q 1990q1 1999q4
series x = @trend
call case("1991q2 1991q4", 3, "1991Q2", "1991Q4", 18, "1991Q2 1991Q4")
call case("1995 1996", 8, "1995Q1", "1996Q4", 188, "1995 1996")
call case("1999q3 @last", 2, "1999Q3", "1999Q4", 77, "1999Q3 @LAST")
