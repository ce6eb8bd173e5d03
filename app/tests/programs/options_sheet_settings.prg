' A run under the settings file the options sheet writes when "Alpha
' truncation" is set to 5 and "Frequency conversion" to "Sum observations"
' (options_sheet_settings.ini beside this program; the offscreen test
' GlobalOptionsTest.TheSheetWritesTheSettingsOfTheSuiteProgram checks that
' the sheet writes exactly its options): an alpha series keeps the first five
' characters of each value (the assignment says it cut them, error 1733,
' which the program counts and goes on past), and a monthly series copied
' to a quarterly page without a method sums its months. By hand: x is 1 to 6
' on 2000M01 to 2000M06, so the quarters are 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15.
include ../../../workfile/tests/programs/_wf_checks

wfcreate(wf=opts, page=mon) m 2000m1 2000m6
alpha a
call fails("a = ""abcdefghij""", "Alpha series truncated to maximum length")
call sametext("the alpha value", a(1), "abcde")
call same("its length", @len(a(2)), 5)
a(3) = "xyz"
call sametext("a short value", a(3), "xyz")

series x = @trend + 1
pagecreate(page=qtr) q 2000 2000q2
pageselect mon
copy mon\x qtr\x
pageselect qtr
call same("the first quarter", x(1), 6)
call same("the second quarter", x(2), 15)
