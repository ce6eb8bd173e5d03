' Damaged files stop with a message that says what is wrong and names the
' file, and inside a workbook the part (data/independent/make_files.sh made
' them from good files): a workbook cut short, one whose sheet part does
' not unpack, one whose sheet part is cut inside its XML, a dBASE file
' cut inside its records, and a Stata file cut inside its data.
include ../../../lang/tests/programs/_fn_checks
call fails("wfopen data/independent/cut_short.xlsx", "cut_short.xlsx' ends unexpectedly")
call fails("wfopen data/independent/unpackable.xlsx", "unpackable.xlsx' is damaged: its part 'xl/worksheets/sheet1.xml' does not unpack")
call fails("wfopen data/independent/cut_xml.xlsx", "cut_xml.xlsx, part xl/worksheets/sheet1.xml")
call fails("wfopen data/independent/cut_records.dbf", "cut_records.dbf' ends unexpectedly")
shell head -c 1000 data/quarterly.dta > cut.dta
call fails("wfopen cut.dta", "cut.dta' ends unexpectedly")
