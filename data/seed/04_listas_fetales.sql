-- Coded lists of the fetal death certificate. The capture window's rules name
-- some entries by their key, and those keys stand here with that meaning:
-- TipoSiNo_tsn 1 yes, 2 no, 9 unknown; TipoProductoEmbarazo_tpm 2 and 3 a
-- pregnancy with more than one product; TipoProcedimientoExpParto_tpr 1 to 3
-- procedures with no other procedure, 4 another one (described in its own box),
-- 5 unknown; TipoParentescoAfectado_tpa 1, 2, 3 and 7 spouse, child, former
-- spouse and grandchild, 88 not applicable; TipoEstadoConyugal_tec 5 married,
-- 9 unknown; TipoDeEscolaridad_tes 7 professional; TipoCertificadoPor_tcp 5 and
-- 6 certifiers without a physician's licence. The fetal reports count
-- TipoDeSexo_tds 1 as men and 2 as women.

INSERT INTO TipoDeSexo_tds (TDS_Id, tds_Cve, tds_Nombre) VALUES
 (1, '1', 'HOMBRE'),
 (2, '2', 'MUJER'),
 (9, '9', 'NO ESPECIFICADO');

INSERT INTO TipoProductoEmbarazo_tpm (TPM_Id, tpm_Cve, tpm_Nombre) VALUES
 (1, '1', 'ÚNICO'),
 (2, '2', 'GEMELAR'),
 (3, '3', 'TRES O MÁS'),
 (9, '9', 'SE IGNORA');

INSERT INTO TipoSiNo_tsn (TSN_Id, tsn_Cve, tsn_Nombre) VALUES
 (1, '1', 'SÍ'),
 (2, '2', 'NO'),
 (9, '9', 'SE IGNORA');

INSERT INTO TipoDeEmbarazo_tem (TEM_Id, tem_Nombre) VALUES
 (1, 'DE TÉRMINO'),
 (2, 'PRETÉRMINO'),
 (3, 'POSTÉRMINO'),
 (9, 'SE IGNORA');

INSERT INTO TipoMuerteFetalOcu_tmf (TMF_Id, tmf_Descripcion) VALUES
 (1, 'ANTES DEL PARTO'),
 (2, 'DURANTE EL PARTO'),
 (9, 'SE IGNORA');

INSERT INTO TipoEdoPielProducto_tep (TEP_Id, tep_Descripcion) VALUES
 (1, 'ÍNTEGRA'),
 (2, 'MACERADA'),
 (9, 'SE IGNORA');

INSERT INTO TipoQuienAtendioExpParto_tqa (TQA_Id, tqa_Nombre) VALUES
 (1, 'MÉDICO'),
 (2, 'ENFERMERA'),
 (3, 'PARTERA'),
 (4, 'OTRA PERSONA'),
 (5, 'NADIE'),
 (9, 'SE IGNORA');

INSERT INTO TipoDeAbortos_tab (TAB_Id, tab_Nombre) VALUES
 (1, 'ESPONTÁNEO'),
 (2, 'INDUCIDO'),
 (8, 'NO APLICA'),
 (9, 'SE IGNORA');

INSERT INTO TipoProcedimientoExpParto_tpr (TPR_Id, tpr_Nombre) VALUES
 (1, 'CESÁREA'),
 (2, 'EUTÓCICO'),
 (3, 'DISTÓCICO'),
 (4, 'OTRO'),
 (5, 'SE IGNORA');

INSERT INTO TipoParentescoAfectado_tpa (TPA_Id, tpa_Nombre) VALUES
 (1, 'CÓNYUGE O PAREJA'),
 (2, 'HIJO(A)'),
 (3, 'EX CÓNYUGE O EX PAREJA'),
 (4, 'PADRE O MADRE'),
 (5, 'HERMANO(A)'),
 (6, 'OTRO PARIENTE'),
 (7, 'NIETO(A)'),
 (8, 'SIN PARENTESCO'),
 (88, 'NO APLICA'),
 (99, 'SE IGNORA');

INSERT INTO TipoCausaMuFetal_tcm (TCM_Id, tcm_Nombre) VALUES
 (1, 'FETAL'),
 (2, 'MATERNA'),
 (3, 'PLACENTARIA O DE LOS ANEXOS');

INSERT INTO TipoDeNacionalidad_tdn (TDN_Id, tdn_Nombre) VALUES
 (1, 'MEXICANA'),
 (2, 'EXTRANJERA'),
 (9, 'SE IGNORA');

INSERT INTO TipoEstadoConyugal_tec (TEC_Id, tec_Nombre) VALUES
 (1, 'SOLTERA'),
 (2, 'DIVORCIADA'),
 (3, 'VIUDA'),
 (4, 'UNIÓN LIBRE'),
 (5, 'CASADA'),
 (6, 'SEPARADA'),
 (9, 'SE IGNORA');

INSERT INTO TipoDeEscolaridad_tes (TES_Id, tes_Descripcion) VALUES
 (1, 'NINGUNA'),
 (2, 'PRIMARIA INCOMPLETA'),
 (3, 'PRIMARIA COMPLETA'),
 (4, 'SECUNDARIA'),
 (5, 'BACHILLERATO O PREPARATORIA'),
 (6, 'CARRERA TÉCNICA'),
 (7, 'PROFESIONAL'),
 (9, 'SE IGNORA');

INSERT INTO TipoDeOcupacion_tdo (TDO_Id, tdo_Nombre) VALUES
 (1, 'PROFESIONISTA O TÉCNICA'),
 (2, 'COMERCIANTE O EMPLEADA'),
 (3, 'TRABAJADORA AGROPECUARIA'),
 (4, 'OBRERA O ARTESANA'),
 (5, 'DEDICADA AL HOGAR'),
 (6, 'ESTUDIANTE'),
 (7, 'OTRA OCUPACIÓN'),
 (9, 'SE IGNORA');

INSERT INTO TipoCertificadoPor_tcp (TCP_Id, tcp_Nombre) VALUES
 (1, 'MÉDICO TRATANTE'),
 (2, 'MÉDICO LEGISTA'),
 (3, 'OTRO MÉDICO'),
 (4, 'PERSONAL DE SALUD'),
 (5, 'AUTORIDAD CIVIL'),
 (6, 'OTRA PERSONA');

-- The earlier fetal window's lists: one-character keys, as its boxes take.
-- CatCondMadre 1 opens the folio of the mother's death certificate;
-- CatCertificaFet 0, 4, 5 and 6 are certifiers without a licence number.

INSERT INTO CatCantProd (IdCantProd, Descrip) VALUES
 ('1', 'ÚNICO'), ('2', 'GEMELAR'), ('3', 'TRES O MÁS'), ('9', 'SE IGNORA');

INSERT INTO CatTipoParto (IDTipoParto, Descrip) VALUES
 ('1', 'EUTÓCICO'), ('2', 'DISTÓCICO'), ('3', 'CESÁREA'), ('9', 'SE IGNORA');

INSERT INTO CatDefFetal (IDDefFet, Descrip) VALUES
 ('1', 'ANTES DEL PARTO'), ('2', 'DURANTE EL PARTO'), ('9', 'SE IGNORA');

INSERT INTO CatFetAtenMed (IDFetAtenMed, Descrip) VALUES
 ('1', 'MÉDICO'), ('2', 'ENFERMERA'), ('3', 'PARTERA'), ('4', 'OTRA PERSONA'), ('9', 'SE IGNORA');

INSERT INTO CatTipoAborto (IDTipoAborto, Descrip) VALUES
 ('1', 'ESPONTÁNEO'), ('2', 'INDUCIDO'), ('8', 'NO APLICA'), ('9', 'SE IGNORA');

INSERT INTO CatProcExp (IDProcExp, Descrip) VALUES
 ('1', 'CESÁREA'), ('2', 'EUTÓCICO'), ('3', 'DISTÓCICO'), ('4', 'OTRO'), ('9', 'SE IGNORA');

INSERT INTO CatTipoCausaFet (IDTipCausaFet, Descrip) VALUES
 ('1', 'FETAL'), ('2', 'MATERNA'), ('3', 'PLACENTARIA O DE LOS ANEXOS');

INSERT INTO CatEdoCivilFet (IdEdoCivil, Descrip) VALUES
 ('1', 'SOLTERA'), ('2', 'DIVORCIADA'), ('3', 'VIUDA'), ('4', 'UNIÓN LIBRE'), ('5', 'CASADA'),
 ('6', 'SEPARADA'), ('9', 'SE IGNORA');

INSERT INTO CatEscolarFet (IdEscolaridad, Descrip) VALUES
 ('1', 'NINGUNA'), ('2', 'PRIMARIA INCOMPLETA'), ('3', 'PRIMARIA COMPLETA'), ('4', 'SECUNDARIA'),
 ('5', 'BACHILLERATO O PREPARATORIA'), ('6', 'CARRERA TÉCNICA'), ('7', 'PROFESIONAL'),
 ('9', 'SE IGNORA');

INSERT INTO CatCondMadre (IDCondMadre, Descrip) VALUES
 ('1', 'FALLECIÓ'), ('2', 'VIVE'), ('9', 'SE IGNORA');

INSERT INTO CatCertificaFet (IdCertifica, Descrip) VALUES
 ('0', 'NO CERTIFICADA'), ('1', 'MÉDICO TRATANTE'), ('2', 'MÉDICO LEGISTA'), ('3', 'OTRO MÉDICO'),
 ('4', 'PERSONAL DE SALUD'), ('5', 'AUTORIDAD CIVIL'), ('6', 'OTRA PERSONA');
