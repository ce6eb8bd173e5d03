' @UIPROMPT(prompt [, style]) without a user: the prompt goes to standard
' error (fn_ui_prompt_headless.stderr) and the dialog answers its default
' button, OK (1) for the styles with OK, Yes (6) for those with Yes; a
' leading Q (the question sign) does not change the buttons. Without a
' prompt, or with a third argument, it fails.
wfcreate u 2
!ok = @uiprompt("Go on?")
!yes = @uiprompt("Overwrite the file?", "YN")
!yes3 = @uiprompt("Save first?", "YNC")
!okc = @uiprompt("Start over?", "OC")
!qyes = @uiprompt("Really?", "QYN")
if !ok <> 1 or !okc <> 1 or !yes <> 6 or !yes3 <> 6 or !qyes <> 6 then
  seterr "@uiprompt answered " + @str(!ok) + " " + @str(!yes) + " " + @str(!yes3) + " " + @str(!okc) + " " + @str(!qyes)
endif
setmaxerrs 3
!q = @uiprompt()
!q = @uiprompt("a", "o", "b")
if @errorcount <> 2 then
  seterr "the wrong calls of @uiprompt did not both fail"
endif
clearerrs
setmaxerrs 1
