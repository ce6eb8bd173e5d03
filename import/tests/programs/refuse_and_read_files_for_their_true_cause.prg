' Files that state more than they hold are read, or refused, for what they
' are: an SPSS file whose header states 2,000,000,000 cases but whose data
' hold two (data/make_lying_case_count.py) reads its two cases as the file
' with the true count does, and says so; a CSV file of 40,000 columns is
' refused as a line of more fields than a record holds.
' warns: file '
include ../../../lang/tests/programs/_fn_checks
for %f labelled lying_case_count
  wfopen data/{%f}.sav
  alpha labels = @map(answer)
  if @obsrange <> 2 or answer(1) <> 1 or answer(2) <> 2 or labels(1) <> "yes" then
    call fail(%f + ".sav reads " + @str(@obsrange) + " cases")
  endif
  wfclose
next
shell /usr/bin/python3 -c "open('wide.csv', 'w').write(','.join('c%d' % i for i in range(40000)) + '\n' + ','.join(['1'] * 40000) + '\n')"
call fails("wfopen wide.csv", "A line of more than 32767 fields is currently not supported")
