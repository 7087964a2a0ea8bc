-- Saves carry the revision they were based on: every save raises the record's revision by one.
-- The newest revisions of each record are kept, and each device's newest applied save whole, so
-- that a save based on an older revision is merged against what it really grew from. Records from before this migration
-- have revision 0. level_text is bytes, as in records.

ALTER TABLE records ADD COLUMN revision bigint NOT NULL DEFAULT 0;

CREATE TABLE device_saves (
  account_id bigint NOT NULL REFERENCES accounts (id),
  device text NOT NULL,
  revision bigint NOT NULL,
  coins integer NOT NULL,
  remove_ads integer NOT NULL,
  total_coins integer NOT NULL,
  video_ads integer NOT NULL,
  level_status text NOT NULL,
  level_helps text NOT NULL,
  level_text bytea NOT NULL,
  PRIMARY KEY (account_id, device)
);

CREATE TABLE record_revisions (
  account_id bigint NOT NULL REFERENCES accounts (id),
  revision bigint NOT NULL,
  coins integer NOT NULL,
  remove_ads integer NOT NULL,
  total_coins integer NOT NULL,
  video_ads integer NOT NULL,
  level_status text NOT NULL,
  level_helps text NOT NULL,
  level_text bytea NOT NULL,
  PRIMARY KEY (account_id, revision)
);
