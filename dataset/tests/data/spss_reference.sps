* The SPSS reference files of the dataset tests: make_spss_reference.sh
* runs this with pspp and converts the files to CSV with pspp-convert.
DATA LIST LIST /x (F8.2) name (A5) born (DATE11) grade (F2.0).
BEGIN DATA
1.5 abc 01-JAN-2000 1
-2.25 de 15-MAR-1999 2
. xyz 31-DEC-1969 1
END DATA.
VALUE LABELS x 1.5 'one and a half' /grade 1 'low' 2 'high'.
VARIABLE LABELS x 'the x'.
SAVE OUTFILE='spss_reference.sav'.
EXPORT OUTFILE='spss_reference.por'.
