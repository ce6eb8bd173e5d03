' TDXDROP(all) removes every stored database extension but the shipped
' one, with the preferences of their formats; TDXDROP of an extension that
' is not stored changes nothing. The slots are read back from the settings
' file.
tdxadd TdxVantor.DatabaseManager(name=Vantor,type=Vantor)
tdxadd One.Manager(name=One,type=onedb) "server=one.example"
tdxadd Two.Manager(name=Two,type=twodb)
tdxdrop Never.Stored
tdxdrop(all)
