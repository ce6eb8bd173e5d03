' A page's dates go to an SPSS system file as dates (print format DATE,
' code 20, read from the file's variable records by
' data/spss_print_formats.py), whatever the page's frequency, and the file
' reads back dated; a date-time series goes as DATETIME (22). A header
' longer than any name keeps all of itself in its description, and so does
' an SPSS name of 64 characters, as long as the format holds
' (data/make_long_name_sav.py).
' warns: Names changed on import: a_variable_name_of_sixty_four_characters_as_spss_holds_them_abcd to A_VARIABLE_NAME_OF_SIXTY
' warns: Names changed on import: a_very_long_header_of_seventy_characters_that_no_series_name_can_hold to A_VERY_LONG_HEADER_OF_SE
include ../../../lang/tests/programs/_fn_checks
for %freq %first %last m 2020m1 2020m4 q 2020q1 2020q4 a 2020 2023 d7 2020-01-06 2020-01-09
  wfcreate(wf=dated) {%freq} {%first} {%last}
  series x = @trend
  series stamp = @dateval("2020-01-06 13:45")
  stamp.setformat "YYYY-MM-DD HH:MI"
  %one = @otod(1)
  %four = @otod(4)
  %pagefreq = @pagefreq
  pagesave(type=spss) dated_{%freq}.sav
  shell /usr/bin/python3 data/spss_print_formats.py dated_{%freq}.sav DATE_ 20 STAMP 22 X 5
  wfopen dated_{%freq}.sav
  if @pagefreq <> %pagefreq or @otod(1) <> %one or @otod(4) <> %four or @sum(x) <> 6 then
    call fail("dated_" + %freq + ".sav reads from " + @otod(1) + " to " + @otod(4))
  endif
  wfclose
next
%header = "a_very_long_header_of_seventy_characters_that_no_series_name_can_hold"
wfopen data/long_header.csv
if a_very_long_header_of_se.@description <> %header then
  call fail("the description is " + a_very_long_header_of_se.@description)
endif
%name = "a_variable_name_of_sixty_four_characters_as_spss_holds_them_abcd"
wfopen data/long_name.sav
if a_variable_name_of_sixty.@description <> %name or @sum(a_variable_name_of_sixty) <> 4 then
  call fail("the description is " + a_variable_name_of_sixty.@description)
endif
