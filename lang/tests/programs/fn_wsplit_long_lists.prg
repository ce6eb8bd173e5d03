' @WSPLIT of a long list gives, element by element, the words @WORD picks
' one at a time, parenthesised groups included, and of 131,072 words one
' element for each (made in one pass over the list: a pass for each word
' once took minutes).
include _fn_checks
wfcreate u 3
%s = "a  b (c, d) (e (f g)) h_1 -2.5 " + @chr(9) + " i"
svector parts = @wsplit(%s)
if @rows(parts) <> @wcount(%s) then
  call fail("@WSPLIT gave " + @str(@rows(parts)) + " words of " + @str(@wcount(%s)))
endif
for !i = 1 to @wcount(%s)
  if parts(!i) <> @word(%s, !i) then
    call fail("word " + @str(!i) + " is [" + parts(!i) + "], not [" + @word(%s, !i) + "]")
  endif
next
' 2^17 words, made by doubling a list of four.
%long = "w1 (x y) w2 w3"
for !k = 1 to 15
  %long = %long + " " + %long
next
svector many = @wsplit(%long)
if @rows(many) <> 131072 then
  call fail("@WSPLIT of 131,072 words gave " + @str(@rows(many)))
endif
for !i = 1 to 131072 step 4099
  if many(!i) <> @word(%long, 1 + @mod(!i - 1, 4)) then
    call fail("word " + @str(!i) + " is [" + many(!i) + "], not [" + @word(%long, !i) + "]")
  endif
next
if many(131072) <> "w3" or many(131070) <> "(x y)" then
  call fail("the last word is " + many(131072))
endif
