-- Main database (pristine copy; the program copies it to Kaltri.mdb at every
-- start and links the data files into the copy). It holds the link table and
-- the saved queries: the queries are created as TEMP views (and triggers) on
-- every connection after the data files are attached, because a view stored
-- here could not see tables of attached files. The DDL is the database layer's
-- own (zz::db::mainDatabaseDdl); the data check compares the two.
CREATE TABLE IF NOT EXISTS zz_Links (
  LinkName TEXT PRIMARY KEY COLLATE NOCASE,
  DataFile TEXT NOT NULL,
  RemoteTable TEXT NOT NULL,
  Password INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS zz_SavedQueries (
  Name TEXT PRIMARY KEY COLLATE NOCASE,
  Ord INTEGER NOT NULL,
  Sql TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS zz_SavedTriggers (
  Name TEXT PRIMARY KEY,
  Ord INTEGER NOT NULL,
  Sql TEXT NOT NULL);
