-- The one configuration row of the template. A working database made from the
-- template gets its own name, owner, year and closing date written here.
INSERT INTO DUVOCfgIni (IdSistema, NombreBD, Propietario, TipoBase, Anio, FechaCierre)
VALUES (1, 'DUVO0000.mdb', 0, 0, NULL, NULL);
