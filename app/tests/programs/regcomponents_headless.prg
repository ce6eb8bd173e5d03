' REGCOMPONENTS in a run without windows: its dialog cannot be shown, so the
' run answers it as "&No" does. Nothing is registered, and the daily check
' stays on as the setting had it.
regcomponents
shell grep -qx "Component Check=1" .config/tamrix/Tamrix32.ini
shell test ! -e .config/tamrix/com_classes.ini
