' Started without -b: a program works in the windows as a user would,
' switching an open window from view to view and making, renaming and
' deleting objects the workfile window lists, opening a program's editor
' window, then ends with EXIT, which in a program asks nothing although the
' workfile has changed.
wfcreate(wf=views) a 1990 2020
series x = nrnd
series y = 2*x + nrnd
equation eq.ls y c x
group g x y
show x
x.line
x.hist
x.sheet
show eq
eq.resids
scalar s1 = 3
rename s1 s2
copy x x2
delete g
show x2
x2.hist
program notes
%listed = @wlookup("*", "series")
logmode l
logmsg listed {%listed}
logsave views_log
exit
