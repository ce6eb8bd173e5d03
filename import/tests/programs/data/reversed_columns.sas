data a;
  input x 5-3;
run;
