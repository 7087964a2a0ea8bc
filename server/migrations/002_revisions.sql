-- Saves carry the revision they were based on: every save raises the record's revision by one,
-- and what each device's newest save delivered is kept, so that a device whose answer was lost
-- is not counted twice. Records from before this migration have revision 0.

ALTER TABLE records ADD COLUMN revision bigint NOT NULL DEFAULT 0;

CREATE TABLE device_saves (
  account_id bigint NOT NULL REFERENCES accounts (id),
  device text NOT NULL,
  revision bigint NOT NULL,
  coins integer NOT NULL,
  total_coins integer NOT NULL,
  video_ads integer NOT NULL,
  PRIMARY KEY (account_id, device)
);
