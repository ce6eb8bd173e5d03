%first = "Données café"
' The same program text with a byte-order mark at its start: the mark is
' skipped and the first line runs as written.
include _fn_checks
include _text_1252
if @len(%first) <> @len(%w1252) or %first <> %w1252 then
  call fail("the first line after the mark reads [" + %first + "]")
endif
