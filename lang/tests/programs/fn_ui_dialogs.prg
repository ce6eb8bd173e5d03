' The program dialogs without a user: each is answered with OK and the
' values it started from, which go back into the variables as the dialog
' leaves them (a tick of 0.5 as 1, an edit cut to its maximum length, a
' list word that is not among the words as the first word).
include _fn_checks
wfcreate u 2
scalar tick = 0.5
scalar pick = 2
string name = "abcdefghij"
%fruit = "kiwi"
!r = @uidialog("caption", "Choose", "check", tick, "Tick me", "list", pick, "Which", "a b ""c d""", "colbreak", "edit", name, "Name", 4, "list", %fruit, "Fruit", "apple kiwi pear", "radio", pick, "Again", "x y z", "text", "Thanks")
if !r <> 0 then
  call fail("@uidialog answered " + @str(!r))
endif
if tick <> 1 or pick <> 2 or name <> "abcd" or %fruit <> "kiwi" then
  call fail("after @uidialog: tick " + @str(tick) + ", pick " + @str(pick) + ", name " + name + ", fruit " + %fruit)
endif
if @uiedit(name, "Name?", 3) <> 0 or name <> "abc" then
  call fail("@uiedit with 3 characters left " + name)
endif
if @uilist(%fruit, "Fruit?", "apple pear") <> 1 or %fruit <> "apple" then
  call fail("@uilist of a word not in the list gave " + %fruit)
endif
if @uilist(pick, "Which?", "a b c") <> 0 or pick <> 2 then
  call fail("@uilist into a number gave " + @str(pick))
endif
if @uiradio(pick, "Which?", "a b c") <> 0 or pick <> 2 then
  call fail("@uiradio gave " + @str(pick))
endif
