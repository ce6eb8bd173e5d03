-- The SQLite database sales.db of the ODBC programs, made with the sqlite3
-- tool: sqlite3 sales.db < sales_db.sql
CREATE TABLE obs(id INTEGER NOT NULL, name VARCHAR(20), value DOUBLE);
INSERT INTO obs VALUES(1, 'gdp', 2.5);
INSERT INTO obs VALUES(2, 'cpi', -0.125);
CREATE TABLE "odd name"(x INTEGER);
CREATE VIEW recent AS SELECT id, name FROM obs WHERE id > 1;
