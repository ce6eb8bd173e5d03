' Tables, text objects and spools saved as their commands set them read back
' as written by other programs (data/check_saved_files.py: pandas for CSV
' and text files, Python's HTML parser for HTML and for unrtf's reading of
' RTF): texts of ASCII, of Windows-1252 (the letters @chr gives) and beyond
' it (日本, written here in UTF-8) keep every character in every format, and
' a file without a character beyond the code page stays in it; numbers keep
' their values, one too wide for its column's display too, as the display
' shows them or at full precision; the missing-value text keeps the case
' given in quotes; the title leads each save of a table; SAVE without T=
' writes CSV; a spool's text save lines up a right-justified column in
' characters; a text object's three saves keep its lines; frozen group
' statistics keep their numbers. The checker's expected values are written
' in it by hand from the cells set here.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 4
series x = @trend + 1
series y = x ^ 2

table(7,3) t
t.title Résultats – 日本
t(1,1) = "label"
t(1,2) = "value"
t(1,3) = "note"
t(2,1) = "Ünïcødé – 日本"
t(2,2) = 3.14159
t.setformat(b2) f.2
t(2,3) = "caf" + @chr(233)
t(3,1) = "wide"
t(3,2) = -1e300
t.setformat(b3) f.3
t(3,3) = "a, b"
t(4,1) = "tiny"
t(4,2) = 1e-300
t.setformat(b4) e.3
t(4,3) = "say ""hi"""
t(5,1) = "missing"
t(5,2) = na
t.setformat(b5) f.2
t(6,1) = "share"
t(6,2) = 0.123
t.setformat(b6) p.1%
t(7,1) = "thousands"
t(7,2) = 1234567.891
t.setformat(b7) ft.2
t.setjust(b1:b7) right
t.save(t=csv) t_csv
t.save(t=csv, f) t_full
t.save(t=csv, -f) t_shown
t.save(t=txt) t_txt
t.save(t=html) t_html
t.save(t=rtf) t_rtf
t.save(n="n/a") t_na
t.save t_default

' a table of the code page alone is written in it
table(2,1) w
w(1,1) = "caf" + @chr(233)
w(2,1) = 1
w.save(t=csv) w_cp1252

' texts of 10,000 characters: 1,000 of them 日 in one, é in the other
%wide = ""
%latin = ""
for !i = 1 to 1000
  %wide = %wide + "日abcdefghi"
  %latin = %latin + @chr(233) + "abcdefghi"
next
table(2,1) big
big(1,1) = %wide
big(2,1) = %latin
big.save(t=csv) big

' frozen group statistics
group g x y
freeze(gs) g.stats
gs.save(t=csv) gs

' a right-justified column whose texts end where "pi" ends
table(4,1) j
j(1,1) = "pi"
j(2,1) = "Ünïcødé"
j(3,1) = "日本語"
j(4,1) = "caf" + @chr(233)
j.setwidth(a) 14
j.setjust(a1:a4) right

' a text object of a UTF-8 line and a line of the code page
text tx
tx.append Ünïcødé – 日本
%cafe = "caf" + @chr(233)
tx.append {%cafe} au lait
tx.save tx_txt
tx.save(t=html) tx_html
tx.save(t=rtf) tx_rtf

spool sp
sp.append t j tx
sp.save(title) sp_txt
sp.save(t=csv) sp_csv
sp.save(t=rtf) sp_rtf

' The checker writes to this run's own output, where a line "not checked:"
' says which reading it left out for want of the program that reads so.
shell(n) /usr/bin/python3 data/check_saved_files.py
