' Text in any language on a graph, in a program written in UTF-8: a legend
' "Zürich" and a text "Größe" are drawn as those letters in the EPS
' picture (the code page's bytes in its strings, under the fonts' code-page
' encoding), however the program's text holds them. The letters are
' compared through @chr, so that the check holds whichever form the file's
' text arrives in. graph_text_cp1252.prg is the same program in the code
' page.
include _shown_text
wfcreate(wf=texts) a 2001 2010
series y = @trend
series x = 2 * @trend
graph g.line y x
g.setelem(1) legend("Zürich")
g.addtext(t) "Größe"
g.save(t=eps) texts_utf8
call readshown("texts_utf8.eps")
call shows("Z" + @chr(252) + "rich")
call shows("Gr" + @chr(246) + @chr(223) + "e")
