series{
	title = "Sales 'net' of tax"
	start = 1990.2
	period = 4
	name = "Q"
	file = "TXX12TMP.DAT"
}

transform{
	function=auto
}

x11regression{
	variables=(td easter[8])
	aictest=(td )
}

arima{
	model=(0 1 1)(0 1 1)
}

estimate{ }

outlier{ }

check{ }

forecast{
	maxlead=12
}

slidingspans{ }

x11{
	mode = add
	seasonalma = s3x5
	trendma = 13
	sigmalim = (1.5,2.5)
	type = summary
	x11easter = yes
	appendfcst = yes
	final = ao
	force = round
	print = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)
	save = (D10 D11)
	savelog = (q,q2,fb1,fd8,msf)
}

