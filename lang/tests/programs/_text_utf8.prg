' A fixture in UTF-8: the texts that prg_text_1252 compares with its own.
%w8 = "Données café"
%r8 = "Привет"
