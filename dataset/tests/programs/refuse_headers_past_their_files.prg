' Files whose headers claim more than the file can hold are refused with
' the reader's own message before anything is set aside for them: a GAUSS
' dataset of 232 bytes whose header counts 1,768,125,289 columns (33 name
' bytes each, past 32 bits together), and a SAS program whose INPUT
' statement names two billion variables by one range.
include ../../../lang/tests/programs/_fn_checks
call fails("wfopen data/columns_past_file.dat", "columns_past_file.dat' does not match expected format")
call fails("%t = @tablenames(""data/endless_name_range.sas"")", "syntax error: too many variables")
call fails("wfopen data/endless_name_range.sas", "Syntax error: too many variables")
