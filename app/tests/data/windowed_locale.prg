' Numbers keep the program's own notation whatever the user's locale:
' started with windows under a decimal-comma locale, the program reads the
' numbers of a text file, of @VAL and of command options (SVAR's CONV=,
' HPF's LAMBDA=, a graph's sizes and range), and writes tables, graphs,
' pages, matrices, texts and spools whose every file is byte for byte the
' one the "C" locale writes (app/tests/windowed_locale_test.py).
wfcreate(wf=loc) q 2000 2019
rndseed 7
series a = nrnd * 1.25 + 0.5
series b = 0.75 * a(-1) + nrnd / 3
series tr = @trend / 7
' Numbers read from text: a file of decimals, the options' values.
text src
src.append a,b
src.append 0.25,1.5e-3
src.append -2.75,3.125
src.save decimals
wfcreate(wf=rd) u 2
read(t=text, delim=",", names) decimals.txt 2
%rd = @str(@elem(a, 2) + @elem(b, 1), "g.12")
scalar s1 = @val("0.0001") * 10000 + @val("2.5")
%s1 = @str(s1, "f.4")
wfselect loc
equation e1.ls b tr a(-1)
freeze(tab1) e1.output
tab1.save(t=csv) table_csv
tab1.save(t=html) table_html
tab1.save(t=rtf) table_rtf
tab1.save(t=txt) table_txt
var v2.ls 1 2 a b
matrix(2, 2) pa
pa.fill 1, na, 0, 1
matrix(2, 2) pb
pb.fill na, 0, 0, na
freeze(tsv) v2.svar(rtype=patsr, namea=pa, nameb=pb, conv=0.0001)
tsv.save(t=csv) svar_table
matrix mb = v2.@svarbmat
mb.write "svar_b.txt"
series hp
hpf(lambda=1600.5) a hp
line(n=g1) a b hp
g1.axis(l) range(-3.5, 4.25)
g1.options size(6.5, 3.25)
g1.save(t=eps) graph_eps
g1.save(t=emf, w=5.5, h=2.75) graph_emf
pagesave(type=text) page_text.csv
wfsave loc_saved
wfclose loc_saved
wfopen loc_saved
pagesave(type=text) reopened_page.csv
text notes
notes.append {%s1}
%m = @str(@mean(a), "g.10")
notes.append {%m}
notes.save notes
spool sp
sp.append tab1 notes
sp.save(t=rtf) spool_rtf
sp.save spool_txt
logmode l
%cv = @str(v2.@svarcvgtype)
logmsg mean {%m} svar {%cv} read {%rd}
logsave windowed_locale_log
exit
