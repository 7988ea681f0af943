-- Capture profiles (levels).
INSERT INTO CatPerfil (IdPerfil, Descrip) VALUES
 ('0', 'NACIONAL'),
 ('1', 'ESTATAL'),
 ('2', 'JURISDICCIONAL'),
 ('3', 'UNIDAD MÉDICA'),
 ('4', 'SERVICIO MÉDICO FORENSE');

-- Sheet types of a certificate.
INSERT INTO CatTipoHojaCertificado (IdTipoHojaCertificado, Descrip) VALUES
 ('1', 'CERTIFICADO ORIGINAL (HOJA BLANCA)'),
 ('2', 'CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)'),
 ('3', 'REGISTRO PROCEDENTE DE VERSION ANTERIOR DEL DUVO');

-- Sex of the deceased.
INSERT INTO CatSexo (IdSexo, Descrip) VALUES
 ('1', 'HOMBRE'),
 ('2', 'MUJER'),
 ('9', 'NO ESPECIFICADO');

-- Age unit key (also the time unit of a cause; 5 only there).
INSERT INTO CatTipoEdad (IdTipoEdad, Descrip) VALUES
 ('0', 'HORAS'),
 ('1', 'DÍAS'),
 ('2', 'MESES'),
 ('3', 'AÑOS'),
 ('4', 'MINUTOS'),
 ('5', 'INMEDIATO'),
 ('8', 'NO APLICA'),
 ('9', 'NO ESPECIFICADO');
