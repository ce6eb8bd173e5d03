' TDXADD and TDXDROP keep at most ten database extensions in the settings'
' slots COM0 to COM9: a ProgID that no class answers is taken with its
' attribute string, the ".Beta" build of a stored extension reuses its slot,
' an eleventh extension is refused with its reason (an error of the
' program, never a silent success) and leaves the ten as they were, and
' TDXDROP empties the slot of the one it names. The preferences are stored
' under the format's type. The slots are read back from the settings file.
include ../../../lang/tests/programs/_fn_checks
tdxadd Fake.Ext(name=Fake,description=Fake Data,type=fakedb,ext=fdb) "server=db.example"
tdxadd Fake.Ext.Beta(name=FakeBeta,type=fakedb)
for !i = 1 to 9
  tdxadd Ext{!i}.Manager(name=Ext{!i},type=ext{!i})
next
' the eleventh: refused, nothing changes
call fails("tdxadd Ext10.Manager(name=Ext10,type=ext10)", "A limit of 10 external databases have already been registered")
tdxdrop Ext4.Manager
tdxdrop ext9.manager
' a ProgID that names no class and has no attributes is not stored
call fails("tdxadd Nobody.Here", "Nobody.Here could not be found on this machine")
