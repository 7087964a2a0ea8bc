-- Accounts, their token hashes, progress records, pending validation codes and the counters
-- that limit code guessing. Times are Unix seconds. "IF NOT EXISTS": a database made before
-- migrations were recorded already has these tables, and takes this file as applied.
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE,
  lang TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  hash BLOB NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id);
CREATE TABLE IF NOT EXISTS records (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  coins INTEGER NOT NULL, remove_ads INTEGER NOT NULL,
  total_coins INTEGER NOT NULL, video_ads INTEGER NOT NULL,
  level_status TEXT NOT NULL, level_helps TEXT NOT NULL, level_text TEXT NOT NULL,
  updated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS codes (
  email TEXT PRIMARY KEY,
  salt BLOB NOT NULL, hash BLOB NOT NULL,
  expires INTEGER NOT NULL, wrong_tries INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS limits (
  subject TEXT PRIMARY KEY,
  window_start INTEGER NOT NULL, sent INTEGER NOT NULL,
  failures INTEGER NOT NULL, lockouts INTEGER NOT NULL,
  locked_until INTEGER NOT NULL, last_failure INTEGER NOT NULL);
