/* Column, formatted and pointer input over records of three lines. */
data columns;
  infile 'columns.dat' n=3 truncover;
  input #1 code $ 1-4 amount 6-12 .2 @14 when mmddyy10.
        / qty 3. +1 price comma6.
        #3 (x y z) (2*2. 1.);
run;
