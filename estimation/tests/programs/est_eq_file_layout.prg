' An equation written from the record layouts by make_equation_files.py (a
' file of version 800599, before the later label block and result objects)
' reads back estimated; files whose counts do not fit their records give
' the format error, and the workfile already open keeps what it holds. A
' stepwise settings record, which this version does not read, makes a
' partial load: the equation comes without it.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks

wfcreate(wf=mine) u 5
series keep = 7
call fails("wfopen data/damaged_equation_options.wf1", "Internal Error 508")
call fails("wfopen data/damaged_equation_labels.wf1", "Internal Error 502")
call fails("wfopen data/damaged_equation_elements.wf1", "Internal Error 502")
call within("keep after the damaged files", keep(3), 7, 0)

wfopen data/equation_by_layout.wf1
call within("eq1.@coefs(1)", eq1.@coefs(1), 3, 0)
call within("eq1.@stderrs(1)", eq1.@stderrs(1), 0.5, 0)
call within("eq1.@meandep", eq1.@meandep, 3, 0)
call within("eq1.@regobs", eq1.@regobs, 4, 0)
if @len(eq1.@command) <> @len("LS X C") or eq1.@command <> "LS X C" then
  seterr "eq1.@command is [" + eq1.@command + "]"
endif

call fails("wfopen data/equation_with_stepwise_settings.wf1", "A partial load was done")
call within("eq1.@coefs(1) beside stepwise settings", eq1.@coefs(1), 3, 0)
