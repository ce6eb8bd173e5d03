' The KVB bank of data/kvb (written by data/kvb/make_kvb_bank.py) made the
' program's databank: its directory file goes into the settings folder.
shell cp data/kvb/TSPBSE.DIR "$XDG_CONFIG_HOME/tamrix/TSPBSE.DIR"
