-- Saves carry the revision they were based on: every save raises the record's revision by one.
-- The newest revisions of each record are kept, and each device's newest applied save whole, so
-- that a save based on an older revision is merged against what it really grew from. Records from before this migration
-- have revision 0.
ALTER TABLE records ADD COLUMN revision INTEGER NOT NULL DEFAULT 0;
CREATE TABLE device_saves (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  device TEXT NOT NULL,
  revision INTEGER NOT NULL,
  coins INTEGER NOT NULL, remove_ads INTEGER NOT NULL,
  total_coins INTEGER NOT NULL, video_ads INTEGER NOT NULL,
  level_status TEXT NOT NULL, level_helps TEXT NOT NULL, level_text TEXT NOT NULL,
  PRIMARY KEY (account_id, device));
CREATE TABLE record_revisions (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  revision INTEGER NOT NULL,
  coins INTEGER NOT NULL, remove_ads INTEGER NOT NULL,
  total_coins INTEGER NOT NULL, video_ads INTEGER NOT NULL,
  level_status TEXT NOT NULL, level_helps TEXT NOT NULL, level_text TEXT NOT NULL,
  PRIMARY KEY (account_id, revision));
