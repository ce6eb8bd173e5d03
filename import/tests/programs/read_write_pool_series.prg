' The pool's READ and WRITE: pool series with "?" stack the cross-sections.
' By cross-section (the default) with dates the columns are ID, OBS and one
' per pool series, one block of lines per cross-section; BYPER stacks by
' date with OBS before ID. READ with the same options lays the cells back
' exactly as WRITE laid them out, creating the series it reads; a text
' file's label columns are skipped by SKIPCOL and, with them, its names
' line by SKIPROW; without labels the names line is found and passed over,
' as the pool takes no names from the file. Lags and C are refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) a 2001 2003
pool p _a _b
series x_a = @trend
series x_b = @trend + 10
series z_a = -@trend
series z_b = 100
p.write(id) bycross.txt x? z?
shell python3 data/legacy/check_text_cells.py bycross.txt tab 7 4 0 0 ID 0 1 OBS 0 2 X? 0 3 Z? 1 0 _A 1 1 2001 1 2 0 3 3 -2 4 0 _B 4 2 10 6 2 12 6 3 100
p.write(id, byper) bydate.txt x?
shell python3 data/legacy/check_text_cells.py bydate.txt tab 7 3 0 0 OBS 0 1 ID 1 0 2001 1 1 _A 2 1 _B 2 2 10 6 2 12
p.write(t=wk1) pool.wk1 x? z?
shell python3 data/legacy/check_sheet_cells.py pool.wk1 0 0 ID 0 1 OBS 0 2 X? 1 0 _A 2 2 1 4 2 10 6 3 100
wfcreate(wf=back) a 2001 2003
pool p _a _b
p.read(skipcol=2, skiprow=1) bycross.txt x? z?
if x_b(3) <> 12 or z_a(2) <> -1 or x_a(1) <> 0 or z_b(1) <> 100 then
  call fail("bycross.txt reads back as " + @str(x_b(3)) + ", " + @str(z_a(2)))
endif
p.read(byper, skipcol=2, skiprow=1) bydate.txt w?
if w_b(1) <> 10 or w_a(3) <> 2 then
  call fail("bydate.txt reads back as " + @str(w_b(1)) + ", " + @str(w_a(3)))
endif
p.read(c2) pool.wk1 v? u?
if v_b(3) <> 12 or u_a(3) <> -2 then
  call fail("pool.wk1 reads back as " + @str(v_b(3)) + ", " + @str(u_a(3)))
endif
' A text file the pool wrote without labels reads back where it was
' written: its names line is found and passed over, by cross-section and
' by date alike, with no option to say so.
p.write(t=txt, bycross) plain.txt x? z?
p.read(t=txt, bycross) plain.txt xr? zr?
p.write(t=txt, byper) plainper.txt x?
p.read(t=txt, byper) plainper.txt xp?
if @sum(@abs(xr_a - x_a)) + @sum(@abs(zr_b - z_b)) + @sum(@abs(xp_b - x_b)) <> 0 or @obs(xr_a) <> 3 or @obs(xp_b) <> 3 then
  call fail("plain.txt reads back as " + @str(xr_a(1)) + ", " + @str(xr_a(3)) + "; plainper.txt as " + @str(xp_b(1)))
endif
call fails("p.read bycross.txt x?(-1)", "Lags and leads not allowed")
call fails("p.write out.txt c", "Cannot overwrite C series")
