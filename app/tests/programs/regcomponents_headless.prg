' REGCOMPONENTS in a run without windows: its dialog cannot be shown, so the
' run answers it as "&No" does. Nothing is registered and no setting is
' written: the daily check stays as the setting had it.
wfcreate u 1
regcomponents
if @fileexist(".config/tamrix/Tamrix32.ini") then
  text ini
  ini.append(file) .config/tamrix/Tamrix32.ini
  for !k = 1 to ini.@linecount
    %line = ini.@line(!k)
    if @instr(%line, "Component Check") > 0 then
      seterr "REGCOMPONENTS wrote the setting " + %line
    endif
  next
endif
if @fileexist(".config/tamrix/com_classes.ini") then
  seterr "REGCOMPONENTS registered components"
endif
