' Numbers past 32 bits in list texts fail with the list's own error rather
' than ending the program: a lag literal of 2^63 in a VAR's error-correction
' list ended the process with an uncaught out_of_range before, and a lag
' range of more lags than the page has observations would make billions of
' members (all NA). The extreme numbers elsewhere: lang/tests/programs/
' extreme_numbers.prg.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 40
series x = nrnd
series y = nrnd
call fails("var ve.ec(e, 2) 1 1 x 9223372036854775808 y", "Syntax error")
call fails("group g1 x(9223372036854775808)", "is not a valid index for X")
call fails("group g2 x(-1 to -2000000000)", "-1 TO -2000000000 is not a valid index for X")
call fails("group g3 x(-2147483648 to -1)", "is not a valid index for X")
' Lags up to the page's length still make their members.
group g4 x(-1 to -41)
if g4.@count <> 41 then
  call fail("x(-1 to -41) made " + @str(g4.@count) + " members, not 41")
endif
