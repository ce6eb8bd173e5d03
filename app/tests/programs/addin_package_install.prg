' RUN of an add-in package (".aipz", a zip archive) installs it: its
' "toc.ini" names the install program and the folder under the add-ins
' folder it goes to; the package is unpacked there and, after a question
' (answered Yes without windows), the install program runs and registers the
' add-in with ADDIN. The packages are made by data/make_packages.py.
wfcreate u 2
%a = @addinspath
run data/packages/toolpkg.aipz
pkgtool
if @len(pkgtool_said) <> @len("package tool ran") or pkgtool_said <> "package tool ran" then
  seterr "the installed add-in did not run"
endif
if not @fileexist(%a + "/toolpkg/docs/readme.txt") then
  seterr "the package's folders were not unpacked"
endif

' Without a table of contents a package goes to a folder of its name, and
' the user is told that it has no install program.
run data/packages/notoc.aipz
if not @fileexist(%a + "/notoc/addin1/a.prg") then
  seterr "the package without a table of contents was not unpacked"
endif

' The extension is compared without case.
run data/packages/Caps.AIPZ
if not @fileexist(%a + "/Caps/capsdir/a.prg") then
  seterr "a package with its extension in capitals was not installed"
endif

' Files at the root of a package may not go into the add-ins folder itself.
run data/packages/rootfiles.aipz
if @fileexist(%a + "/readme.txt") or @fileexist(%a + "/rootpkg/a.prg") then
  seterr "a package with root files was unpacked into the add-ins folder"
endif
