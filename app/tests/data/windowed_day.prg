' Started without -b under an X server for the day typed by xdotool: it
' goes to the folder it is given; the user does the rest in the command
' window.
cd %0
