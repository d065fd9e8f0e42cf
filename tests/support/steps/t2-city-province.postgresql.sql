ALTER TABLE CityInfo ADD COLUMN Province citext CHECK (char_length(Province) <= 50);
CREATE INDEX ix_CityInfo_Province ON CityInfo (Province);
CREATE VIEW vw_Cities AS SELECT CityID, CityName, Province FROM CityInfo;
INSERT INTO CityInfo (CityID, CityCode, CityName, Province) VALUES (1, 1, 'Lahore', 'Punjab');
