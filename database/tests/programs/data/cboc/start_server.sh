#!/bin/sh
# Starts the stand-in request service serving ./served and points the
# program's settings at it: CBOC_FTP.INI in the settings folder, db.lst in
# the temporary folder. The server's process id goes to server.txt.
mkdir -p served "$XDG_CONFIG_HOME/tamrix" "$TMPDIR"
/usr/bin/python3 data/cboc/cboc_server.py served > server.txt &
for i in $(seq 100); do [ -s server.txt ] && break; sleep 0.1; done
port=$(cut -d' ' -f2 server.txt)
printf '[FTPConfig]\nHostName=127.0.0.1:%s\nNumberOfServers=1\n' "$port" > "$XDG_CONFIG_HOME/tamrix/CBOC_FTP.INI"
printf 'USECON\n' > "$TMPDIR/db.lst"
