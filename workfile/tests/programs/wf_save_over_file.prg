' WFSAVE over a workfile's file replaces it whole: the file keeps the
' permissions the user gave it, holds what the second save wrote, and no
' new file is left beside it.
include _wf_checks

wfcreate(wf=kept) a 1990 1999
series x = @trend
wfsave kept
shell chmod 640 kept.wf1
series y = x * 2
wfsave kept
shell find kept.wf1 -perm 640 | grep -q .
shell test -z "$(ls -A | grep -F .~partial.)"
wfclose
wfopen kept.wf1
call same("the sum of Y saved the second time", @sum(y), 90)
