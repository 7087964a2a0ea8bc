-- Saves carry the revision they were based on: every save raises the record's revision by one,
-- and what each device's newest save delivered is kept, so that a device whose answer was lost
-- is not counted twice. Records from before this migration have revision 0.
ALTER TABLE records ADD COLUMN revision INTEGER NOT NULL DEFAULT 0;
CREATE TABLE device_saves (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  device TEXT NOT NULL,
  revision INTEGER NOT NULL,
  coins INTEGER NOT NULL, total_coins INTEGER NOT NULL, video_ads INTEGER NOT NULL,
  PRIMARY KEY (account_id, device));
