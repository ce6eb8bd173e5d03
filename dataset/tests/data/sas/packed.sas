/* Binary fields in fixed records of 16 bytes. */
data packed;
  infile 'packed.dat' recfm=f lrecl=16;
  input amount pd4.2 count ib4. zoned zd5. ibm s370fpd3.;
run;
