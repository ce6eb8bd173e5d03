' Words of any script through the files of other programs: a UTF-8 CSV of
' pandas' and a workbook whose texts are UTF-16 (LibreOffice's .xls), both
' written by data/awkward/make_files.sh, read every word whole, and so do
' the SAS transport files the program writes (in UTF-8 throughout) and reads
' back. The workbooks and Stata files the program writes hold Windows-1252
' texts, so a word the code page lacks goes out with "?" in its place and
' its column is named, while the words the code page holds go out whole.
' warns: the workbook's texts are Windows-1252: characters it lacks written as ? in column WORD
' warns: Stata version 110 files hold Windows-1252 texts: characters it lacks written as ? in WORD
' warns: The file's texts are Windows-1252: characters it lacks written as ? in WORD
include ../../../lang/tests/programs/_fn_checks

' The word is in one row, beside its number.
subroutine wordat(string %w, scalar want)
  series xw_is = (word = %w)
  if @sum(xw_is) <> 1 or @sum(xw_is * n) <> want then
    call fail(%w + " is in " + @str(@sum(xw_is)) + " rows, beside " + @str(@sum(xw_is * n)) + ", not beside " + @str(want))
  endif
  delete xw_is
endsub

for %file data/awkward/pandas_words.csv data/awkward/lo_words.xls
  wfopen {%file}
  call wordat("日本", 1)
  call wordat("Zürich", 2)
  call wordat("Ελλάδα", 3)
  call wordat("5€", 4)
  call wordat("Москва", 5)
  call textscalar("@str(@obssmpl)", "5")
next

' Written as files of no stated encoding and read back.
wfopen data/awkward/pandas_words.csv
wfsave(type=sasxport) words_out.xpt
close @all
wfopen(type=sasxport) words_out.xpt
call wordat("日本", 1)
call wordat("Zürich", 2)
call wordat("Москва", 5)

' Saved as a workbook and a Stata file and read back: the code page's words
' whole.
for %type %ext excel xls stata dta
  wfopen data/awkward/lo_words.xls
  pagecontract if n <= 2
  wfsave(type={%type}) words_out.{%ext}
  close @all
  wfopen words_out.{%ext}
  call wordat("??", 1)
  call wordat("Zürich", 2)
next

' WRITE takes the same rule.
wfopen data/awkward/lo_words.xls
group words word n
write(t=xls) write_out.xls words
wfopen write_out.xls
call textscalar("@str(@obssmpl)", "5")
call wordat("??", 1)
call wordat("Zürich", 2)
