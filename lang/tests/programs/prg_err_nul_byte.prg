' expect: a NUL byte in line 2
' A program file with a NUL byte is refused with its line named: the
' program once ended there, without a message, and the lines after it were
' lost.
exec ./_with_nul_byte ' stops here
