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

' Letters the code page lacks (Greek in a legend, Japanese in a text) are
' drawn from outlines the file carries, in a font of its own for each
' character, so that a reader without the fonts draws them.
graph gs.line y x
gs.setelem(1) legend("Ελλάδα")
gs.addtext(t) "日本"
gs.save(t=eps) texts_scripts
text scripts_eps
scripts_eps.append(file) texts_scripts.eps
%eps = ""
for !k = 1 to scripts_eps.@linecount
  %eps = %eps + scripts_eps.@line(!k) + "|"
next
for %glyph uni0395 uni03BB uni03AC uni03B4 uni03B1 uni65E5 uni672C
  if @instr(%eps, "/TxGlyph-Arial-" + %glyph + " <<|/FontType 3|") = 0 then
    seterr "no font carries the outline of " + %glyph
  endif
  if @instr(%eps, "|/" + %glyph + " glyphshow|") = 0 then
    seterr %glyph + " is not drawn"
  endif
next
