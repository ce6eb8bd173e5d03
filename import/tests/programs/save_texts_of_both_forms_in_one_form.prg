' Every writer of a file that states no encoding writes each file in one
' form (data/one_form/check_one_form.py reads each with pandas, Python's csv
' reader and xlrd, and checks its bytes): a page whose texts the code page
' holds ("Café") goes out in Windows-1252 as it always did; a page that
' also holds "Москва" and "東京" goes out in UTF-8 throughout to text, CSV
' and transport files, and in Windows-1252 with "?" for what the code page
' lacks to Stata and Excel files, with a warning naming what lost
' characters. A mapped series (K) goes out to text files as its labels, a
' value its map does not name as the number it is. The program reads each
' file back as written, too.
' warns: Stata version 113 files hold Windows-1252 texts: characters it lacks written as ? in the label of S, S, value labels f
' warns: Stata version 114 files hold Windows-1252 texts: characters it lacks written as ? in the label of S, S, value labels f
' warns: the workbook's texts are Windows-1252: characters it lacks written as ? in columns K, S
' warns: The file's texts are Windows-1252: characters it lacks written as ? in S
include ../../../lang/tests/programs/_fn_checks
%cafe = "Caf" + @chr(233)
for %form cp mixed
  wfcreate(wf={%form}) u 3
  alpha s = %cafe
  s(2) = "plain"
  s(3) = "na" + @chr(239) + "ve"
  if %form = "mixed" then
    s(2) = "Москва"
    s(3) = "東京"
    s.label(d) Город – {%cafe}
  else
    s.label(d) {%cafe}
  endif
  series x = @trend + 0.5
  valmap f
  %zero = "z" + @chr(233) + "ro"
  f.append 0 {%zero}
  if %form = "mixed" then
    f.append 1 один
  else
    f.append 1 one
  endif
  series k = @trend
  k.map f
  pagesave(type=text) {%form}_page.csv
  pagesave(type=text) {%form}_page.txt
  wfsave(type=text) {%form}_wf.csv
  write(t=csv) {%form}_write.csv s x
  write(t=txt) {%form}_write.txt s x
  pagesave(type=stata, s=v8) {%form}_113.dta
  pagesave(type=stata, s=v11) {%form}_114.dta
  pagesave(type=sasxport) {%form}.xpt
  pagesave(type=excel) {%form}_page.xls
  write(t=xls) {%form}_write.xls s x
  table(3,1) t
  t(1,1) = s(1)
  t(2,1) = s(2)
  t(3,1) = s(3)
  t.save(t=csv) {%form}_table
next
shell /usr/bin/python3 data/one_form/check_one_form.py

'' The program's own readers take each file back as written (a text file's
' page may be sorted by its first column: each text is looked for).
for %f mixed_page.csv mixed_wf.csv mixed.xpt cp_page.csv cp_114.dta cp.xpt mixed_114.dta
  wfopen {%f}
  if @left(%f, 2) = "cp" then
    %two = "plain"
    %three = "na" + @chr(239) + "ve"
  else
    %two = "Москва"
    %three = "東京"
  endif
  if %f = "mixed_114.dta" then
    %two = "??????"
    %three = "??"
  endif
  !found = 0
  for !i = 1 to 3
    if s(!i) = %cafe or s(!i) = %two or s(!i) = %three then
      !found = !found + 1
    endif
  next
  if !found <> 3 or s(1) = s(2) or s(2) = s(3) or s(1) = s(3) then
    call fail(%f + " reads " + s(1) + ", " + s(2) + ", " + s(3))
  endif
  wfclose
next
