-- The database that the ODBC tests of the dataset library read and write,
-- made with the sqlite3 tool: sqlite3 sales.db < odbc_sales.sql
CREATE TABLE obs(id INTEGER NOT NULL, name VARCHAR(20), value DOUBLE, note TEXT, raw BLOB, price NUMERIC(10,2),
                 day DATE);
INSERT INTO obs VALUES(1, 'gdp', 2.5, 'first', X'00FF41', 12.34, '2024-03-05');
INSERT INTO obs VALUES(2, NULL, -0.125, NULL, NULL, NULL, NULL);
-- A text and a blob longer than one piece of a long read.
INSERT INTO obs VALUES(3, 'cpi', 1048576.75, replace(hex(zeroblob(2500)), '00', 'ab'),
                       CAST(replace(hex(zeroblob(1500)), '00', 'A5') AS BLOB), -7.5, '1999-12-31');
CREATE TABLE "odd ""name"" table"(x INTEGER);
INSERT INTO "odd ""name"" table" VALUES(7);
CREATE VIEW recent AS SELECT id, name FROM obs WHERE id > 1;
-- Twenty rows for the row count.
CREATE TABLE counts(n INTEGER);
WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 20) INSERT INTO counts SELECT n FROM k;
CREATE TABLE ledger(a INTEGER, b VARCHAR(10));
INSERT INTO ledger VALUES(1, 'old');
CREATE TABLE guarded(v INTEGER CHECK (v < 100));
INSERT INTO guarded VALUES(1);
INSERT INTO guarded VALUES(2);
