' A program file that is not UTF-8 (this one is Windows-1252) is read as
' the Windows-1252 bytes it holds; an included UTF-8 file is read as UTF-8,
' so that the two meet.
include _fn_checks
include _text_utf8
%w = "Données café"
if @len(%w) <> @len(%w8) or %w <> %w8 then
  call fail("the Windows-1252 line's text differs from the UTF-8 file's")
endif
if %r8 = "" or %r8 = "??????" then
  call fail("the UTF-8 file's Cyrillic was not kept: [" + %r8 + "]")
endif
