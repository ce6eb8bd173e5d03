' READ of a comma-delimited text file with a names line, quoted texts with
' doubled quotes, a number in parentheses, one with a thousands comma, one
' between currency marks and one with a D exponent, and no final line end.
' The names line is found by the pre-scan and skipped; "$" makes NM text.
wfcreate(wf=w) u 2
read(negparen, allowcomma, currency=*) data/legacy/text_options.csv nm $ amount code
if @elem(nm, "1") <> "A " + @chr(34) + "q" + @chr(34) + " b" or @elem(nm, "2") <> "x" then
  seterr "nm reads [" + @elem(nm, "1") + "] and [" + @elem(nm, "2") + "]"
endif
if @elem(amount, "1") <> -5 or @elem(amount, "2") <> 1234 then
  seterr "amount reads " + @str(@elem(amount, "1")) + " and " + @str(@elem(amount, "2"))
endif
if @elem(code, "1") <> 12 or @elem(code, "2") <> 1500 then
  seterr "code reads " + @str(@elem(code, "1")) + " and " + @str(@elem(code, "2"))
endif
' Without the options the comma and the marks make texts, which numeric
' series keep as NA; parentheses alone already negate.
read data/legacy/text_options.csv nm2 $ plain plaincode
if @elem(plain, "1") <> -5 or not @isna(@elem(plain, "2")) or not @isna(@elem(plaincode, "1")) then
  seterr "without options the numbers read differently"
endif
