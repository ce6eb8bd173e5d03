' A fixture in Windows-1252 (this file is not UTF-8): the texts that
' prg_text_utf8, prg_text_utf8_bom and prg_text_1252 compare with theirs.
%w1252 = "Données café"
%e1252 = "é"
