* Value-labelled SPSS files of the import programs, written by
* make_labelled_files.sh: two variables share one label set.
DATA LIST LIST /answer (F1.0) again (F1.0) size (F1.0).
BEGIN DATA
1 2 1
2 2 2
END DATA.
VALUE LABELS answer again 1 'yes' 2 'no' /size 1 'small' 2 'large'.
SAVE OUTFILE='labelled.sav'.
EXPORT OUTFILE='labelled.por'.
