' A mistyped option of a file, workfile, page or database command is named,
' never dropped in silence: the run goes on with a warning that names the
' option and the command, and the command does its work as without it.
' Each case gives an option of the same rows beside the mistyped one and
' compares what the command made with the same command without the
' mistyped option; the files are written in the run's own folder.
' warns: Warning: VERBSE is an unrecognized option for RUN and is ignored
' warns: Warning: SART=1992 is an unrecognized option for PAGESTRUCT and is ignored
' warns: Warning: DRPNA is an unrecognized option for WFSTRUCTURE and is ignored
' warns: Warning: PAG=ZZ is an unrecognized option for PAGECREATE and is ignored
' warns: Warning: IDUNON is an unrecognized option for PAGECREATE and is ignored
' warns: Warning: PGE=U1 is an unrecognized option for CREATE and is ignored
' warns: Warning: INTERLEAF is an unrecognized option for PAGESTACK and is ignored
' warns: Warning: NAMEPT=*_? is an unrecognized option for PAGEUNSTACK and is ignored
' warns: Warning: RNDOB=3 is an unrecognized option for PAGECOPY and is ignored
' warns: Warning: DATONLY is an unrecognized option for WFEXTRACT and is ignored
' warns: Warning: SUFIX=_B is an unrecognized option for PAGEAPPEND and is ignored
' warns: Warning: EXCLUSIV is an unrecognized option for DBCREATE and is ignored
' warns: Warning: EXLUSIVE is an unrecognized option for DBOPEN and is ignored
' warns: Warning: TPE=TDB is an unrecognized option for DB and is ignored
' warns: Warning: REED is an unrecognized option for DBPASSWORD and is ignored
' warns: Warning: LNK is an unrecognized option for FETCH and is ignored
' warns: Warning: CONV=S is an unrecognized option for FETCH and is ignored
' warns: Warning: MERG is an unrecognized option for FETCH and is ignored
' warns: Warning: AVG is an unrecognized option for TSDFETCH and is ignored
' warns: Warning: SUMM is an unrecognized option for CFETCH and is ignored
' warns: Warning: TYP=CSV is an unrecognized option for WFSAVE and is ignored
' warns: Warning: COMPRES is an unrecognized option for WFSAVE and is ignored
' warns: Warning: MDE=CREATE is an unrecognized option for PAGESAVE and is ignored
' warns: Warning: WFF=ZZ is an unrecognized option for WFOPEN and is ignored
' warns: Warning: NOHISTRY is an unrecognized option for PAGELOAD and is ignored
' warns: Warning: TYPEE=WF1 is an unrecognized option for IMPORT and is ignored
' warns: Warning: ASPGE is an unrecognized option for OPEN and is ignored
' warns: Warning: DELIM=COMMA is an unrecognized option for WFSAVE of a workfile file and is ignored
' warns: Warning: RANGE=A1 is an unrecognized option for WFSAVE of a workfile file and is ignored
' warns: Warning: RANGE=A1:B3 is an unrecognized option for WFOPEN of a workfile file and is ignored
' warns: Warning: COLHEAD=1 is an unrecognized option for WFOPEN of a workfile file and is ignored
' warns: Warning: FREQ=Q is an unrecognized option for WFOPEN of a workfile file and is ignored
' warns: Warning: NACAT is an unrecognized option for WFOPEN of a workfile file and is ignored
' warns: Warning: PAGE=OTHER is an unrecognized option for WFOPEN of a workfile file and is ignored
' warns: Warning: @KEEP is an unrecognized option for PAGESAVE of a workfile file and is ignored
' warns: Warning: Y is an unrecognized option for PAGESAVE of a workfile file and is ignored
' warns: Warning: RANGE=A1 is an unrecognized option for WFOPEN of a database file and is ignored
' warns: Warning: 2 is an unrecognized option for WFSAVE of a foreign data file and is ignored
' warns: Warning: C is an unrecognized option for PAGESAVE of a foreign data file and is ignored
' warns: Warning: NONAMEZ is an unrecognized option for WRITE and is ignored
' warns: Warning: SKIPRW=1 is an unrecognized option for READ and is ignored
' warns: Warning: CEL=A1 is an unrecognized option for READ and is ignored
' warns: Warning: NONAME is an unrecognized option for WRITE and is ignored
' warns: Warning: TT is an unrecognized option for READ and is ignored
' warns: Warning: BYCROS is an unrecognized option for WRITE and is ignored
' warns: Warning: BYPR is an unrecognized option for READ and is ignored
' warns: Warning: NEWTYPE=TDB is an unrecognized option for DBCOPY and is ignored
' warns: Warning: TYP=TDB is an unrecognized option for DBSELECT and is ignored
' warns: Warning: OVERWRITE is an unrecognized option for DBRENAME and is ignored
' warns: Warning: PAK is an unrecognized option for DBPACK and is ignored
' warns: Warning: REPARE is an unrecognized option for DBREPAIR and is ignored
' warns: Warning: DELET is an unrecognized option for DBDELETE and is ignored
' warns: Warning: LNK is an unrecognized option for UPDATE and is ignored
' warns: Warning: ONEFILE is an unrecognized option for TSDSAVE and is ignored
' warns: Warning: MERGE is an unrecognized option for TSDLOAD and is ignored
' warns: Warning: SRVR=HOST is an unrecognized option for HCONVERT and is ignored
' warns: Warning: SRVR=HOST is an unrecognized option for KVBCONVERT and is ignored
' warns: Warning: PRNT is an unrecognized option for WFSTATS and is ignored
' warns: Warning: FF=Q is an unrecognized option for FETCH and is ignored
' warns: Warning: DD=USECON is an unrecognized option for HFETCH and is ignored
' warns: Warning: DD=USECON is an unrecognized option for HLABEL and is ignored
include ../../../lang/tests/programs/_fn_checks

wfcreate(wf=files, page=years) a 1990 1999
series x = @trend + 1
series y = x * 2

' RUN: a program run with a mistyped option does what it does without it;
' the other words of its rows (a number alone, VER and a digit, an option
' that begins with C) are silent.
text inner
inner.append scalar ran = @sum(x)
inner.save inner.prg
run(verbse, q) inner
call near("ran", 55, 0)
delete ran
run(3, ver5, c) inner
call near("ran", 55, 0)

' PAGESTRUCT and WFSTRUCTURE: the range kept by END= alone.
pagecreate(page=cut) a 1990 1999
series x = @trend
pagestruct(end=1995, sart=1992)
call near("@obsrange", 6, 0)
call textscalar("@otod(1)", "1990")
pagecreate(page=ids) u 4
series id = @obsnum
id(3) = na
wfstructure(drpna, dropna) id
call near("@obsrange", 3, 0)
pagestruct(none)
call near("@obsrange", 3, 0)

' PAGECREATE, its identifier form and CREATE.
pageselect years
pagecreate(page=more, pag=zz) a 2000 2004
call textscalar("@pagename", "MORE")
call near("@obsrange", 5, 0)
pageselect years
series grp = @recode(x > 5, 2, 1)
pagecreate(id, idunon, page=groups, smpl=@all) grp
call textscalar("@pagename", "GROUPS")
call near("@obsrange", 2, 0)
create(pge=u1, wf=other) u 7
call textscalar("@wfname", "other")
call near("@obsrange", 7, 0)
wfclose
wfselect files
pageselect years

' WFSTATS prints its view with P only (nothing is printed here: the view
' holds the time it was made).
wfstats(prnt) files
call textscalar("@upper(@wfname)", "FILES")

' PAGESTACK, PAGEUNSTACK, PAGECOPY (WFEXTRACT) and PAGEAPPEND.
series gdpus = x
series gdpuk = x * 10
pagestack(interleaf, page=stacked) us uk @ gdp?
call textscalar("@pagename", "STACKED")
call near("@obsrange", 20, 0)
call near("@sum(gdp)", 605, 0)
pageunstack(namept=*_?, page=wide) var01 id01 @ gdp
call textscalar("@pagename", "WIDE")
call near("@sum(gdpus) + @sum(gdpuk)", 605, 0)
pageselect years
pagecopy(rndob=3, page=copied, smpl=1990 1994) x
call near("@obsrange", 5, 0)
call near("@sum(x)", 15, 0)
pageselect years
wfextract(datonly, page=extracted, dataonly) x y
call near("@sum(y)", 110, 0)
pagecreate(page=grown) a 1990 1999
series x = 1
pageappend(sufix=_b, smpl=1990 1991) years
call near("@obsrange", 12, 0)
call near("@sum(x)", 13, 0)
pageselect years

' DBCREATE, DBOPEN, DB and DBPASSWORD.
dbcreate(exclusiv) first_db
store x y
dbopen(exlusive, exclusive) first_db
db(tpe=tdb) first_db
' the database window's paste writes NP
store(o, np) x
dbpassword(reed, n) first_db

' FETCH: a mistyped word or a setting no row takes (CONV= is no name of the
' conversion, C= is) leaves the fetch as without it.
delete x y
fetch(d=first_db, lnk) x
call near("@sum(x)", 55, 0)
delete x
fetch(d=first_db, conv=s, a) x
call near("@sum(x)", 55, 0)
fetch(merg, d=first_db, m, notifyillegal) y
call near("@sum(y)", 110, 0)
' the pool's FETCH runs the command: the warning is the command's, once
pool pl _a _b
series x_a = 1
series x_b = 2
store(d=first_db) x_a x_b
delete x_a x_b
pl.fetch(d=first_db, merg) x?
call near("@sum(x_a) + @sum(x_b)", 30, 0)

' F= sends every name read from a database with its text in parentheses,
' which a database of the program's own refuses as a name; a setting no
' row takes changes nothing.
call fails("fetch(d=first_db, f=q) x", "X(Q) is an illegal name for this database")
delete x
fetch(d=first_db, ff=q) x
call near("@sum(x)", 55, 0)

' The words on a whole database.
dbcopy(newtype=tdb) first_db second_db
call nearscalar("@fileexist(""second_db.tdb"")", 1, 0)
dbselect(typ=tdb) second_db
dbrename(overwrite) second_db third_db
call nearscalar("@fileexist(""third_db.tdb"") - @fileexist(""second_db.tdb"")", 1, 0)
dbpack(pak) third_db
dbrepair(repare) third_db
fetch(d=third_db) y
call near("@sum(y)", 110, 0)
dbdelete(delet) third_db
call nearscalar("@fileexist(""third_db.tdb"")", 0, 0)

' UPDATE reads the fetch's options; TSDSAVE and TSDLOAD read none; the
' converters name the database made by its specification.
y = 0
update(lnk, d=first_db) y
call near("@sum(y)", 110, 0)
tsdsave(onefile) whole.tsd y
tsdload(merge) whole.tsd
call near("@sum(y)", 110, 0)
wfclose
wfselect files
pageselect years
call fails("hconvert(srvr=host, s=host) usecon.dat converted_db", "was not found")
call fails("kvbconvert(srvr=host, s=host) converted_db", "KVB Database was not found")

' HFETCH and HLABEL take a Haver database named alone or by D=, and the
' conversion words, which name none: without a database in a program the
' command fails as such, with one it goes on to the Haver library, which
' this machine lacks.
call fails("hfetch(dd=usecon) y", "No Database was specified")
call fails("hfetch(average, s) y", "No Database was specified")
call fails("hfetch(d=usecon) y", "DLXAPI32.DLL")
call fails("hfetch(usecon, a) y", "DLXAPI32.DLL")
call fails("hlabel(dd=usecon) y", "No Database was specified")
call fails("hlabel(d=usecon) y", "DLXAPI32.DLL")

' TSDSTORE: the first option, any that begins with F, names the one file;
' another word in its place is an invalid argument, an option after it or
' a setting no row takes is refused, and nothing is written.
call fails("tsdstore(f=both.tsd, zz) x y", "ZZ is an unrecognized option for TSDSTORE")
call fails("tsdstore(f=both.tsd, f=other.tsd) x y", "F=OTHER.TSD is an unrecognized option for TSDSTORE")
call fails("tsdstore(zz) x y", "Invalid argument")
call fails("tsdstore(zz=1) x y", "ZZ=1 is an unrecognized option for TSDSTORE")
call nearscalar("@fileexist(""both.tsd"") + @fileexist(""other.tsd"") + @fileexist(""x.tsd"")", 0, 0)
tsdstore(file=both.tsd) x y
pagecreate(page=fromtsd) a 1990 1999
tsdfetch both.tsd
call near("@sum(x) + @sum(y)", 165, 0)
pagedelete fromtsd
pageselect years

' TSDFETCH and CFETCH read the conversion of a fetch.
tsdsave conv.tsd y
delete y
tsdfetch(avg, a) conv.tsd
call near("@sum(y)", 110, 0)
' without the databank CFETCH fails as without the option, after the warning
call fails("cfetch(summ, s) gnp", "KVB Database was not found")

' WFSAVE and PAGESAVE: a workfile file, compressed or not, and a foreign
' file; WFOPEN, PAGELOAD and IMPORT read it back; OPEN opens a workfile.
pageselect years
wfsave(typ=csv) saved_one
call nearscalar("@fileexist(""saved_one.wf1"")", 1, 0)
call nearscalar("@fileexist(""saved_one.csv"")", 0, 0)
wfsave(c, 2, compres) saved_two
call nearscalar("@fileexist(""saved_two.wf1"")", 1, 0)
pagesave(mde=create, mode=create) years.csv
call nearscalar("@fileexist(""years.csv"")", 1, 0)
wfopen(wf=fromcsv, wff=zz, page=rows, foreign) years.csv
call textscalar("@upper(@wfname)", "FROMCSV")
call textscalar("@pagename", "ROWS")
call near("@sum(x)", 55, 0)
pageload(nohistry, page=loaded, nohistory) years.csv
call textscalar("@pagename", "LOADED")
call near("@sum(y)", 110, 0)
' the workfile saved last took its file's name
wfselect saved_two
pageselect years
series x = 0
import(typee=wf1, nohistory, foreign) saved_one.wf1 @keep x
call near("@sum(x)", 55, 0)
open(aspge, nohistory) saved_one.wf1
call textscalar("@upper(@wfname)", "SAVED_ONE")
call near("@sum(x)", 55, 0)

' READ and WRITE: a text file and a workbook, its start cell written as
' the option itself.
wfselect saved_two
pageselect years
write(t=csv, nonames, nonamez) rw.csv x y
read(t=csv, skiprw=1, nonames) rw.csv xr yr
call near("@sum(xr) + @sum(yr)", 165, 0)
write(e) rw.xls x
read(b2, cel=a1) rw.xls xs
call near("@sum(xs)", 55, 0)

' A matrix's and a pool's READ and WRITE take the same options.
matrix(2, 3) mw = 1
mw(2, 3) = 5
mw.write(t=txt, noname) mw.txt
matrix(2, 3) mr
mr.read(tt, t=txt) mw.txt
call nearscalar("@sum(mr)", 10, 0)
pool pw _a _b
series v_a = 1
series v_b = 2
pw.write(bycros, t=txt, bycross) pool.txt v?
series v_a = 0
series v_b = 0
pw.read(t=txt, bycross) pool.txt v?
scalar pool_read = @sum(v_a) + 10 * @sum(v_b)
series v_a = 0
series v_b = 0
pw.read(bypr, t=txt, bycross) pool.txt v?
call nearscalar("@sum(v_a) + 10 * @sum(v_b) - pool_read", 0, 0)
call nearscalar("@sum(v_a) + @sum(v_b) > 0", 1, 0)

' A workfile or database file is read and written whole: a word of the
' other kinds after its name (a spreadsheet's range=, a text file's
' delim=, a clause) is named with the kind and passed over; a text file
' takes its own words without a warning.
wfcreate(wf=kinds) a 1990 1999
series x = @trend + 1
wfsave kinds_one delim=comma range=a1
wfclose
wfopen kinds_one.wf1 range=a1:b3 colhead=1
call near("@sum(x)", 55, 0)
call near("@obsrange", 10, 0)
pagesave kinds_page.wf1 @keep y
' a workfile file's precision and compression are no words of a CSV file
wfsave(2) kinds_two.csv
pagesave(c) kinds.csv
wfclose
wfopen kinds_page.wf1
call near("@sum(x)", 55, 0)
' a frequency is a database file's option: the annual page stays annual
wfopen(freq=q) kinds_page.wf1
call textscalar("@pagefreq", "A")
call near("@obsrange", 10, 0)
' nor a foreign file's words: the page keeps its own name
wfopen(nacat, page=other) kinds_page.wf1
call textscalar("@upper(@pagename)", "UNTITLED")
wfopen kinds.csv delim=comma colhead=1
call near("@sum(x)", 55, 0)
wfopen kinds_two.csv
call near("@sum(x)", 55, 0)
wfopen(nohistory) whole.tsd range=a1
call near("@sum(y)", 110, 0)
