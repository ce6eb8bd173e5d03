' The SMPL mistakes most likely: bounds out of order or outside the page,
' a pair without its end, a bad date, a bad offset, a bad or undefined IF
' condition, text after @ALL. Each fails with its message and leaves the
' sample that was set before.
include _wf_checks

subroutine refused(string %text, string %want)
  smpl 1995 1999
  call fails("smpl " + %text, %want)
  call same("@OBSSMPL after SMPL " + %text, @obssmpl, 5)
  call sametext("@PAGESMPL after SMPL " + %text, @pagesmpl, "1995 1999")
endsub

wfcreate a 1990 2009
series x = @trend

call refused("1999 1995", "Range Error")
call refused("1992", "Range Error")
call refused("1992 1993 1994", "Range Error")
call refused("1995 1999 1991 1993", "Range Error")
call refused("1980 1985", "Range Error")
call refused("2010 2020", "Attempt to set sample outside of workfile range")
call refused("1990q7 1991", "Illegal date 1990Q7")
call refused("@middle @last", "Illegal date @MIDDLE")
call refused("nosuch", "Illegal date NOSUCH")
call refused("@first+nosuch @last", "NOSUCH is not defined")
call refused("@all 1990 2000", "Illegal sample specification")
call refused("@all if x >", "Syntax error")
call refused("if nosuch > 1", "NOSUCH is not defined")
call refused("1990 2000 if x > nosuch", "NOSUCH is not defined")

' on an undated page bounds are observation numbers
wfcreate u 10
call fails("smpl 1990 1991", "Attempt to set sample outside of workfile range")
call fails("smpl 3 2", "Range Error")
smpl 3 @last
call same("@OBSSMPL of SMPL 3 @LAST on 10 observations", @obssmpl, 8)
