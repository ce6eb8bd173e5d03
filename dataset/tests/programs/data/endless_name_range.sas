data a;
  input x1-x2147483647;
run;
