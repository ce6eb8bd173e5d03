# Writes blocks.csv for wfopen_large_csv_in_blocks.prg: 60000 rows of
# i, x = i/7 and z = i*0.1 (each the shortest text that reads back exactly),
# and a text; x is NA every 500th row, the text quoted with a delimiter and
# a line break every 997th row, and every 1999th row holds only i.
with open('blocks.csv', 'w', newline='') as f:
    f.write('i,x,z,t\n')
    for i in range(1, 60001):
        if i % 1999 == 0:
            f.write(f'{i}\n')
            continue
        x = 'NA' if i % 500 == 0 else repr(i / 7)
        t = f'"row {i}, with\nbreak"' if i % 997 == 0 else f'w{i}'
        f.write(f'{i},{x},{i * 0.1!r},{t}\n')
