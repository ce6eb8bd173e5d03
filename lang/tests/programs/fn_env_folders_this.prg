' @DATAPATH is the default data folder, the run's own folder until CD moves
' it; @TXPATH the folder of the installation, the one that holds the
' program binary; @GETTHISTYPE the type of the object that an add-in
' procedure was called on (its _THIS), NONE in a program run directly.
include _fn_checks
wfcreate u 5
text note
note.append hello
note.save here.txt
%start = @datapath
if @right(%start, 1) <> "/" or not @fileexist(%start + "here.txt") then
  call fail("@datapath is not the run's folder: " + %start)
endif
shell mkdir sub
cd sub
call textscalar("@datapath", %start + "sub/")
cd ..
call textscalar("@datapath", %start)
if not @fileexist(@txpath + "tamrix") then
  call fail("@txpath does not hold the program: " + @txpath)
endif
call fails("string q = @datapath(1)", "individual elements of string")

call textscalar("@getthistype", "NONE")
series x = @trend
matrix(2, 2) m = 1
text kind
kind.append string this_type = @getthistype
%a = @addinspath
kind.save {%a}thistype.prg
addin(type=series, proc=kindof) thistype
addin(type=matrix, proc=kindof) thistype
x.kindof
if @len(this_type) <> @len("SERIES") or this_type <> "SERIES" then
  call fail("@getthistype in a series procedure gives " + this_type)
endif
m.kindof
if @len(this_type) <> @len("MATRIX") or this_type <> "MATRIX" then
  call fail("@getthistype in a matrix procedure gives " + this_type)
endif
