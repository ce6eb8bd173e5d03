' A command that another program runs through Run fails to that program:
' the client reads the command's message as the failure of its call, the
' program it started for itself writes nothing to standard error and ends
' once the client lets its object go. The next Run succeeds again. Without
' a display (the platform setting taken away) the started program serves
' its client without windows.
%client = @runpath + "../../automation/tamrix_client.py"
%line = "env -u QT_QPA_PLATFORM python3 """ + %client + """ --start /proc/$PPID/exe --server-errors server.err run ""wfcreate u 3"" run-fails ""seriez y = 1"" run ""series y = 1"" > client.txt"
shell {%line}
