' A program file saved as UTF-16 without its byte-order mark runs as the
' text it holds: such a file once ran nothing.
exec ./_utf16_be_without_mark
if @isobject("from_utf16") = 0 then
  seterr "the UTF-16 program did not run"
endif
if from_utf16 <> 16 then
  seterr "the UTF-16 program gave " + @str(from_utf16)
endif
