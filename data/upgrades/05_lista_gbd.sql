-- Structure upgrade, step 5 (version 5 to version 6).
--
-- The GBD list gains the columns its window shows: the variable, the group,
-- the totals mark, the category, the subcategory and its description, and the
-- ICD-10 codes. Its key and disease, which the GBD report reads, stay as they
-- are; the new columns start empty until a catalogue update fills them.
ALTER TABLE LISTAGBD ADD COLUMN VAR VARCHAR(10) COLLATE NOCASE;
ALTER TABLE LISTAGBD ADD COLUMN GRUPO VARCHAR(10) COLLATE NOCASE;
ALTER TABLE LISTAGBD ADD COLUMN TOTALES VARCHAR(10) COLLATE NOCASE;
ALTER TABLE LISTAGBD ADD COLUMN CATEGORIA VARCHAR(250);
ALTER TABLE LISTAGBD ADD COLUMN SUBCATEGOR VARCHAR(250);
ALTER TABLE LISTAGBD ADD COLUMN DESCRISUBC VARCHAR(250);
ALTER TABLE LISTAGBD ADD COLUMN CIE_10 VARCHAR(255);
