' OUTPUT sends what PRINT prints to a file: a text file (".txt" added),
' then a CSV file; OUTPUT OFF ends it, so a later PRINT writes to neither.
' Tables, text objects, string objects and scalars print; the files are
' compared with prg_out_file.expected/.
wfcreate u 3
table(3, 2) prices
prices(1, 1) = "item"
prices(1, 2) = "price"
prices(2, 1) = "tea, green"
prices(2, 2) = 2.5
prices(3, 1) = "coffee"
prices(3, 2) = 3.25
text note
note.append Prices are in euros.
note.append They hold until further notice.
string greeting = "hello, world"
scalar third = 1/3

output(t) results
print prices
print note
print greeting
print third
output(v) prices
print prices
output off
print prices
