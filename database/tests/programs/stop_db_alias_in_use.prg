' expect: An open database or registry entry is using the name FIRST
' An alias given with AS that another open database uses is refused.
db first
db second as first ' stops here
