' TDXSCAN reads the announcements that installers leave in the user's TDX
' folder: "Example.DbManager(Example Data).txt" names the ProgID
' Example.DbManager, which a class answers, so a scan in a program registers
' it without asking; an announced ProgID that no class answers is not
' registered, nor a file whose name is no ProgID. A second TDXSCAN offers
' the announcements again and keeps the one slot.
' needs library: dbengine/tests/probe/libtxdbextprobe.so
shell sh data/install_probe_extension.sh Example.DbManager /proc/$PPID/exe
shell mkdir -p tamrix/TDX && touch "tamrix/TDX/Example.DbManager(Example Data).txt" tamrix/TDX/Unknown.Manager.txt "tamrix/TDX/not a progid!.txt"
tdxscan
tdxscan
shell grep -c "^COM" .config/tamrix/Tamrix32.ini | grep -qx 1
shell grep -q "^COM0=Example.DbManager(" .config/tamrix/Tamrix32.ini
shell grep -q "^Last TDX Timestamp=[1-9]" .config/tamrix/Tamrix32.ini
