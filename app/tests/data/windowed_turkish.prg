' Names and keywords keep their case whatever the user's locale: started
' with windows under Turkish (whose upper case of "i" is a dotted capital
' that no single byte holds), the program writes the series "id" as "ID",
' never "iD", in the headers of WRITE's CSV, Excel and Lotus files and of
' the pages it saves, finds objects, functions and options typed with an
' "i" in any case, and every file it writes is byte for byte the one the
' C.UTF-8 locale writes (app/tests/windowed_locale_test.py).
wfcreate(wf=iller) a 2001 2005
series id = @trend + 1
series rate = 1.5 * id
alpha city = "izmir"
write(t=csv) written.csv id rate
write(t=xls) written.xls id rate
write(t=wk1) written.wk1 id rate
pagesave(type=text) page.csv
pagesave(type=excel) page.xls
smpl if Id >= 2 and RATE > 3
scalar total = @Sum(rAtE)
smpl @all
wfopen(type=text) page.csv
%names = @wlookup("*", "series")
text notes
notes.append {%names}
%u = @upper("id izmir")
notes.append {%u}
notes.save notes
wfselect iller
logmode l
%t = @str(total)
logmsg total {%t} names {%names}
logsave windowed_locale_log
exit
