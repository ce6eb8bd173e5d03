/* A survey read by list input from a comma-separated file. */
options nocenter ls=80;
title 'Survey';
filename raw 'survey.csv';
* The first line holds the headings, the last is left out;
data work.survey;
  infile raw dlm=',' dsd missover firstobs=2 obs=4;
  input id name $ sex $ score income : comma8. born : date9.;
  label score='Test score' income='Yearly income';
  format sex $sexfmt.;
run;
proc format;
  value $sexfmt 'M'='Male' 'F'='Female';
  value yesno 1='Yes' 0='No' -1=Unknown;
run;
