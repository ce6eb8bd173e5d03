series{
	title = "X"
	start = 1990.1
	name = "X"
	file = "TXX12TMP.DAT"
}

x11{ mode = add
  save = (d11) }
