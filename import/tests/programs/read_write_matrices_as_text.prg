' The matrix READ and WRITE procedures: a matrix goes out row by row, one
' line per row (T writes it transposed), and reads back element by element;
' a symmetric 3 x 3 goes out as all nine cells and keeps the lower triangle
' of what it reads. NAMES on a matrix read is refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 4
matrix(2, 3) m
m.fill(b=r) 1, 2, 3, 4, 5, 6.25
m.write "m.txt"
shell python3 data/legacy/check_text_cells.py m.txt tab 2 3 0 0 1 0 2 3 1 0 4 1 2 6.25
m.write(t) "mt.txt"
shell python3 data/legacy/check_text_cells.py mt.txt tab 3 2 0 1 4 2 0 3 2 1 6.25
matrix(2, 3) back
back.read "m.txt"
if back(1, 2) <> 2 or back(2, 3) <> 6.25 or back(2, 1) <> 4 then
  call fail("m.txt reads back as " + @str(back(1, 2)) + ", " + @str(back(2, 3)))
endif
sym(3) s
s.fill 1, 2, 3, 4, 5, 6
s.write "s.txt"
shell python3 data/legacy/check_text_cells.py s.txt tab 3 3 0 0 1 1 0 2 0 1 2 2 0 3 2 1 5 1 2 5 2 2 6
' The lower triangle of a file that is not symmetric is what a sym keeps.
shell printf "1\t9\t9\n2\t4\t9\n3\t5\t6\n" > lower.txt
sym(3) t
t.read "lower.txt"
if t(1, 2) <> 2 or t(3, 2) <> 5 or t(2, 3) <> 5 or t(3, 3) <> 6 then
  call fail("a sym read keeps " + @str(t(1, 2)) + " above its diagonal")
endif
call fails("back.read(names) ""m.txt""", "Matrix reads may not use names")
