/*
 * Builds the death certificate's control table once and answers look-ups on it. buildTable
 * composes each FieldDef from the small factories (base, txt, num, code, place, msk, chk) and the
 * decorators (heading, followUp, key), and pushes them in copy order. camposCertDef keeps the
 * result in a function-local static. index() scans that vector once into per-kind pointer arrays
 * and an upper-cased column hash, so campo and campoPorColumna hand out pointers into it, which
 * stay valid because the vector is never changed after it is built. nombreCampo and cabeEnCampo
 * turn a field into message text and check a value against its width.
 */
#include "death_record/field_model.h"

#include <QHash>

#include <cmath>

namespace duvo::death_record {

namespace {

using CK = ControlKind;
using SF = StorageForm;
using CatK = CatalogKind;

// Every other factory starts here. FieldDef f{} value-initialises the struct, so key, followUp,
// hidden, disabled and multiline start false and only the decorators or explicit assignments set
// them; texts default to "" and indices to -1 for none.
FieldDef base(CK kind, int index, const char *column, int width, SF form, int section,
              const char *item, const char *caption) {
    FieldDef f{};
    f.kind = kind;
    f.index = index;
    f.column = column;
    f.width = width;
    f.form = form;
    f.section = section;
    f.item = item;
    f.caption = caption;
    f.heading = "";
    f.unit = "";
    f.catalog = CatK::None;
    f.catTable = nullptr;
    f.catKey = nullptr;
    f.catText = nullptr;
    f.lblDatos = -1;
    f.parentState = -1;
    f.parentMunicipality = -1;
    return f;
}

// Free text box.
FieldDef txt(int i, const char *col, int w, int sec, const char *item, const char *cap) {
    return base(CK::Txt, i, col, w, SF::Text, sec, item, cap);
}
// Number box.
FieldDef num(int i, const char *col, int w, int sec, const char *item, const char *cap,
             const char *unit) {
    // A number box is still a Txt control; only StorageForm::Number makes cabeEnCampo check a
    // range (0 to 10^width - 1), and the unit is appended to the name by nombreCampo.
    FieldDef f = base(CK::Txt, i, col, w, SF::Number, sec, item, cap);
    f.unit = unit;
    return f;
}
// Code of a plain catalogue.
FieldDef code(int i, const char *col, int w, int sec, const char *item, const char *cap,
              const char *table, const char *key, int lbl, const char *text = "Descrip") {
    // lbl is the lblDatos index of the description label; the text column defaults to Descrip and
    // is overridden where a catalogue shows another, as CLUES shows NOM_UNI.
    FieldDef f = base(CK::Txt, i, col, w, SF::Text, sec, item, cap);
    f.catalog = CatK::Code;
    f.catTable = table;
    f.catKey = key;
    f.catText = text;
    f.lblDatos = lbl;
    return f;
}
// st and mpo are txtdatos indices of the parent state and municipality boxes, e.g. place(Locality,
// 17, ..., 22, 15, 16) ties locality box 17 to state box 15 and municipality box 16. A kind not in
// the switch leaves catTable and catKey nullptr while catText is still Descrip.
FieldDef place(CatK kind, int i, const char *col, int w, int sec, const char *item,
               const char *cap, int lbl, int st = -1, int mpo = -1) {
    FieldDef f = base(CK::Txt, i, col, w, SF::Text, sec, item, cap);
    f.catalog = kind;
    switch (kind) {
    case CatK::State: f.catTable = "CatEstados"; f.catKey = "Edo"; break;
    case CatK::Municipality: f.catTable = "CATMPO"; f.catKey = "Mpo"; break;
    case CatK::Locality: f.catTable = "CATLOCAL"; f.catKey = "Loc"; break;
    case CatK::Jurisdiction: f.catTable = "CATJURISD"; f.catKey = "JUR"; break;
    default: break;
    }
    f.catText = "Descrip";
    f.lblDatos = lbl;
    f.parentState = st;
    f.parentMunicipality = mpo;
    return f;
}
FieldDef msk(int i, const char *col, SF form, int sec, const char *item, const char *cap) {
    // The width is the mask's length: 5 for "hh:mm", 10 for "dd/mm/yyyy".
    return base(CK::Msk, i, col, form == SF::Hour ? 5 : 10, form, sec, item, cap);
}
FieldDef chk(int i, const char *col, int sec, const char *cap) {
    // A null column yields width 0 and StorageForm::None, which makes the box unbound; cabeEnCampo
    // then accepts any value because its width is 0.
    return base(CK::Chk, i, col, col ? 1 : 0, col ? SF::Check : SF::None, sec, "", cap);
}
// The decorators take the FieldDef by value and return the changed copy, so they nest around
// factory calls, as in followUp(heading(place(...))).
FieldDef heading(FieldDef f, const char *h) {
    f.heading = h;
    return f;
}
FieldDef followUp(FieldDef f) {
    f.followUp = true;
    return f;
}
FieldDef key(FieldDef f) {
    f.key = true;
    return f;
}

// Indexed [row k][entry e][field f] with f in causaIndice's order: description, time unit, time
// amount, ICD code; entry 1 holds the "A" columns of the second line.
const char *const kCausaColumnas[6][2][4] = {
    {{"DESCAUSA1", "CVETPO_C1", "TIEMPO_C1", "CAUSA1"}, {"DESCAUSA1A", "CVETPO_C1A", "TIEMPO_C1A", "CAUSA1A"}},
    {{"DESCAUSA2", "CVETPO_C2", "TIEMPO_C2", "CAUSA2"}, {"DESCAUSA2A", "CVETPO_C2A", "TIEMPO_C2A", "CAUSA2A"}},
    {{"DESCAUSA3", "CVETPO_C3", "TIEMPO_C3", "CAUSA3"}, {"DESCAUSA3A", "CVETPO_C3A", "TIEMPO_C3A", "CAUSA3A"}},
    {{"DESCAUSA4", "CVETPO_C4", "TIEMPO_C4", "CAUSA4"}, {"DESCAUSA4A", "CVETPO_C4A", "TIEMPO_C4A", "CAUSA4A"}},
    {{"DESCAUSA5", "CVETPO_C5", "TIEMPO_C5", "CAUSA5"}, {"DESCAUSA5A", "CVETPO_C5A", "TIEMPO_C5A", "CAUSA5A"}},
    {{"DESCAUSA6", "CVETPO_C6", "TIEMPO_C6", "CAUSA6"}, {"DESCAUSA6A", "CVETPO_C6A", "TIEMPO_C6A", "CAUSA6A"}},
};

// Adds 6 rows × 2 entries × 4 boxes = 48 txtdatos, indices 35..82. Example: row 2, second entry,
// time amount is 35 + 16 + 4 + 2 = 57, column TIEMPO_C3A. The push order is k, e, f, so each time
// unit comes before its duration. The unit label is lblDatos 109 + 2k + e (k=5, e=1 gives 120).
// Captions stay empty so nombreCampo can build the names.
void addCauseGrid(std::vector<FieldDef> &v) {
    for (int k = 0; k < 6; ++k) {
        for (int e = 0; e < 2; ++e) {
            const bool second = e == 1;
            FieldDef d = txt(causaIndice(k, e, 0), kCausaColumnas[k][e][0], 100, 1, "20", "");
            d.multiline = !second;
            FieldDef u = code(causaIndice(k, e, 1), kCausaColumnas[k][e][1], 1, 1, "20", "",
                              "CatTipoEdad", "IdTipoEdad", 109 + 2 * k + e);
            FieldDef t = txt(causaIndice(k, e, 2), kCausaColumnas[k][e][2], 3, 1, "20", "");
            FieldDef c = txt(causaIndice(k, e, 3), kCausaColumnas[k][e][3], 30, 1, "20", "");
            c.disabled = true;
            // The four copies are flagged and pushed through pointers so that one loop sets hidden
            // on the whole second entry.
            for (FieldDef *f : {&d, &u, &t, &c}) {
                f->hidden = second;
                v.push_back(*f);
            }
        }
    }
}

// Push order is the copy order that the window's change reactions depend on, so moving an entry
// can break them; reserve is only a capacity hint.
std::vector<FieldDef> buildTable() {
    std::vector<FieldDef> v;
    v.reserve(140);

    // ---- outside the frames ----
    {
        // Built by hand because the sheet type is the lone Label control with form SheetType,
        // which code() cannot produce, yet it still needs a Code catalogue.
        FieldDef f = base(CK::Label, 4, "DEFTIPFORM", 1, SF::SheetType, kOutsideFrames, "",
                          "FORMATO CAPTURADO DESDE:");
        f.catalog = CatK::Code;
        f.catTable = "CatTipoHojaCertificado";
        f.catKey = "IdTipoHojaCertificado";
        f.catText = "Descrip";
        v.push_back(key(f));
    }
    v.push_back(key(txt(0, "DEFFOLIO", 9, kOutsideFrames, "", "FOLIO:")));
    v.push_back(txt(109, "DEFFOLIOCO", 9, kOutsideFrames, "", "Folio control:"));
    {
        // Both blocking flags are follow-up fields and disabled, so the window shows them without
        // letting them be edited.
        FieldDef e = followUp(chk(5, "DEFMODIFICABE", kOutsideFrames, "Bloqueado por nivel estatal:"));
        e.disabled = true;
        v.push_back(e);
        FieldDef f = followUp(chk(6, "DEFMODIFICABF", kOutsideFrames, "Bloqueado por nivel federal:"));
        f.disabled = true;
        v.push_back(f);
    }

    // ---- fraCertDef(0) "DEL FALLECIDO(A) " ----
    v.push_back(txt(1, "DEFNOMBRE", 40, 0, "1", "1. Nombre (s) :"));
    v.push_back(txt(2, "DEFAPEPATER", 20, 0, "1", "Paterno :"));
    v.push_back(txt(3, "DEFAPEMATER", 20, 0, "1", "Materno :"));
    v.push_back(txt(12, "DEFCURP", 18, 0, "2", "2. CURP :"));
    v.push_back(code(4, "DEFSEXO", 1, 0, "3", "3. SEXO :", "CatSexo", "IdSexo", 16));
    v.push_back(code(5, "DEFNACION", 1, 0, "4", "4. NACIONALIDAD :", "CatNacionalidad",
                     "IdNacionalidad", 18));
    v.push_back(code(112, "LENG_INDIG", 1, 0, "5", "5. ¿HABLABA ALGUNA LENGUA INDÍGENA? :",
                     "CatLenguaIndigena", "IdLenguaIndigena", 51));
    v.push_back(num(113, "DEFPESOKG", 3, 0, "6", "6. PESO:", "(Kgs.)"));
    v.push_back(num(11, "DEFPESOM", 3, 0, "6", "", "(Gms.)"));
    v.push_back(num(114, "DEFTALLA_MT", 1, 0, "7", "7. TALLA:", " Mts."));
    v.push_back(num(115, "DEFTALLA_CM", 2, 0, "7", "", "Cms."));
    v.push_back(msk(0, "DEFFECH_NAC", SF::Date, 0, "8", "8. FECHA NACIMIENTO:"));
    v.push_back(code(9, "DEFCLV_EDA", 1, 0, "9", "9. CLAVE DE EDAD:", "CatTipoEdad",
                     "IdTipoEdad", 17));
    v.push_back(num(10, "DEFEDAD", 3, 0, "9", "Edad:", ""));
    v.push_back(txt(6, "DEFFOL_CN", 9, 0, "9.1", "9.1 Folio del Certificado de Nacimiento :"));
    v.push_back(code(13, "DEFEDO_CIV", 1, 0, "10", "10. ESTADO CONYUGAL :", "CatEdoConyugal",
                     "IdEdoCivil", 19));
    v.push_back(heading(txt(14, "DEFDOM_HAB", 80, 0, "11.1", "11.1 Calle y número :"),
                        "11. RESIDENCIA HABITUAL :"));
    // State before municipality before locality, so that each child's parent box is filled before
    // the child's description is looked up during the copy.
    v.push_back(place(CatK::State, 15, "DEFENT_HAB", 2, 0, "11.5", "11.5 Entidad :", 20));
    v.push_back(place(CatK::Municipality, 16, "DEFDEL_HAB", 3, 0, "11.4", "11.4 Municipio :", 21, 15));
    v.push_back(place(CatK::Locality, 17, "DEFLOC_HAB", 4, 0, "11.3", "11.3 Localidad :", 22, 15, 16));
    v.push_back(txt(7, "DEFCOL_HAB", 60, 0, "11.2", "11.2 Colonia :"));
    v.push_back(code(19, "DEFESCOLAR", 2, 0, "12", "12. ESCOLARIDAD :", "CatEscolaridad",
                     "IdEscolaridad", 24));
    v.push_back(code(8, "DEFOCUPACI", 2, 0, "13", "13. OCUPACIÓN HABITUAL :", "CATOCUHA",
                     "LLAVEOCU", 23));
    v.push_back(code(18, "DEFTRABAJA", 1, 0, "13.1", "13.1 Trabajaba :", "CatSiNo", "IdSiNo", 56));
    v.push_back(code(20, "DEFDERECHO", 2, 0, "14", "14. AFILIACIÓN 1:", "CATDEREC", "LLAVEDER", 25));
    v.push_back(txt(21, "DEFAFIL_DH", 18, 0, "14.1", "14.1 Número de Afiliación:"));
    v.push_back(code(116, "DEFDERECHO2", 2, 0, "14.2", "14.2 Afiliación 2 :", "CATDEREC",
                     "LLAVEDER", 58));

    // ---- fraCertDef(1) "DE LA DEFUNCIÓN " ----
    v.push_back(code(22, "DEFSITIO", 2, 1, "15", "15. SITIO :", "CatSitios", "IdSitio", 50));
    v.push_back(txt(23, "DEFUNIMED", 50, 1, "15.1", "15.1 Unidad Médica :"));
    v.push_back(code(117, "DEFCLUES", 11, 1, "15.2", "15.2 CLUES :", "CATCLUES", "CLUES", 62,
                     "NOM_UNI"));
    v.push_back(heading(txt(24, "DEFDOM_DEF", 80, 1, "16.1", "16.1 Calle y número :"),
                        "16. DOMICILIO DONDE OCURRIÓ LA DEFUNCIÓN"));
    v.push_back(place(CatK::State, 25, "DEFENT_DEF", 2, 1, "16.5", "16.5 Entidad :", 29));
    v.push_back(place(CatK::Municipality, 26, "DEFDEL_DEF", 3, 1, "16.4", "16.4 Municipio :", 28, 25));
    v.push_back(place(CatK::Locality, 27, "DEFLOC_DEF", 4, 1, "16.3", "16.3 Localidad :", 27, 25, 26));
    // A jurisdiction depends on the state alone, so no parent municipality is passed.
    v.push_back(place(CatK::Jurisdiction, 110, "DEFJUR_DEF", 2, 1, "16.6", "16.6 Jurisdicción :", 132, 25));
    v.push_back(txt(118, "DEFCOL_DEF", 60, 1, "16.2", "16.2 Colonia :"));
    // The death date is one of the key columns, along with DEFFOLIO and DEFTIPFORM.
    v.push_back(key(msk(1, "DEFFECH_DEF", SF::Date, 1, "17", "17. FECHA DE DEFUNCIÓN :")));
    v.push_back(msk(2, "DEFHORA", SF::Hour, 1, "17.1", "17.1 Hora :  "));
    v.push_back(code(33, "DEFATENCIO", 1, 1, "18", "18. ATENCIÓN MÉDICA :", "CatSiNo", "IdSiNo", 37));
    v.push_back(code(34, "DEFNECROPS", 1, 1, "19", "19. NECROPSIA :", "CatSiNo", "IdSiNo", 79));
    v.push_back(followUp(chk(4, "DEFRECTIFICA", 1, "Caso rectificado:")));
    {
        // chkOpcion(0) is unbound (null column gives form None) and is kept hidden and disabled.
        FieldDef f = chk(0, nullptr, 1, "Introducir códigos CIE:");
        f.hidden = true;
        f.disabled = true;
        v.push_back(f);
    }
    addCauseGrid(v);
    {
        // Index 83 is kCausaBasica, right after the grid's last box 82; the catalogue kind is
        // switched from Code to Icd10 after code() runs, keeping CatCIE10, Clave and the Nombre
        // text column.
        FieldDef f = code(83, "DEFCAUSABAS", 4, 1, "21", "21. CAUSA BÁSICA : ", "CatCIE10", "Clave",
                          69, "Nombre");
        f.catalog = CatK::Icd10;
        f.disabled = true;
        v.push_back(f);
    }
    v.push_back(heading(
        code(84, "DEFDURANTE", 1, 1, "22.1",
             "22.1 Especifique si la muerte ocurrió durante                            :",
             "CatEmbarazo", "IdEmbarazo", 60),
        "22. SI LA DEFUNCIÓN CORRESPONDE A UNA MUJER ENTRE 10 Y 54 AÑOS"));
    v.push_back(code(85, "DEFTPO_EMB", 1, 1, "22.2",
                     "22.2 Complicaciones propias del embarazo, parto o puerperio  :", "CatSiNo",
                     "IdSiNo", 39));
    v.push_back(code(86, "DEFCOM_EMB", 1, 1, "22.3",
                     "22.3 Complicaron el embarazo, parto o puerperio                       :",
                     "CatSiNo", "IdSiNo", 41));
    v.push_back(chk(2, "DEFVEREPI", 1, "Caso para vigilancia epidemiológica:"));
    v.push_back(chk(3, "DEFVERMAT", 1, "Caso de muerte materna:"));
    // The switch of the violent-death section stands outside the frames.
    v.push_back(chk(1, nullptr, kOutsideFrames, "Muerte accidental o violenta:"));

    // ---- fraCertDef(2) "MUERTES ACCIDENTALES O VIOLENTAS " ----
    const char *h23 = "23. SI LA MUERTE FUE ACCIDENTAL O VIOLENTA, ESPECIFIQUE :";
    // The item 23 heading sits only on the first field of the section, since a heading is printed
    // above its item.
    v.push_back(heading(code(87, "DEFPRESUNT", 1, 2, "23.1", "23.1 Fue un presunto    :",
                             "CatPresuntoAcc", "IdPresuntoAcc", 71),
                        h23));
    v.push_back(code(88, "DEFDESEMPE", 1, 2, "23.2", "23.2  ¿Ocurrió en el desempeño de su trabajo? :",
                     "CatSiNo", "IdSiNo", 73));
    v.push_back(code(89, "DEFLUG_OCU", 2, 2, "23.3", "23.3 Sitio de ocurrencia :", "CatLugarAcc",
                     "IdLugarAcc", 75));
    v.push_back(code(90, "DEFVIO_FAM", 2, 2, "23.4", "23.4 Parentesco P.A :", "CatParentesco",
                     "IdParent", 77));
    v.push_back(txt(91, "DEFACTAMP", 16, 2, "23.5",
                    "23.5  La defunción fue registrada en el ministerio público con el acta número :"));
    {
        // At 150 characters this is the widest box, so it is made multiline.
        FieldDef f = txt(92, "DEFDESC_LES", 150, 2, "23.6",
                         "23.6  Describa brevemente la situación, circunstancia o motivos en que se "
                         "produjo la lesión :");
        f.multiline = true;
        v.push_back(f);
    }
    v.push_back(heading(txt(32, "DEFDOM_ACC", 80, 2, "23.7.1", "23.7.1 Calle y número :"),
                        "23.7 Sólo en caso de accidente, anote el domicilio dónde ocurrió la lesión "));
    v.push_back(place(CatK::State, 29, "DEFENT_ACC", 2, 2, "23.7.5", "23.7.5 Entidad :", 87));
    v.push_back(place(CatK::Municipality, 30, "DEFDEL_ACC", 3, 2, "23.7.4", "23.7.4 Municipio:", 84, 29));
    v.push_back(place(CatK::Locality, 31, "DEFLOC_ACC", 4, 2, "23.7.3", "23.7.3 Localidad:", 126, 29, 30));
    v.push_back(txt(28, "DEFCOL_ACC", 60, 2, "23.7.2", "23.7.2 Colonia :"));

    // ---- fraCertDef(3) "CERTIFICACIÓN " ----
    v.push_back(heading(txt(93, "DEFNOMBINFOR", 40, 3, "24", "Nombre (s)    :"), "24. DEL INFORMANTE :"));
    v.push_back(txt(94, "DEFPATINFOR", 20, 3, "24", "Paterno :"));
    v.push_back(txt(100, "DEFMATINFOR", 20, 3, "24", "Materno :"));
    v.push_back(code(95, "DEFPARENTINFOR", 2, 3, "25", "25. PARENTESCO CON EL(LA) FALLECIDO(A) :",
                     "CatParentesco", "IdParent", 59));
    v.push_back(code(96, "DEFCERTIFI", 1, 3, "26", "26. CERTIFICADA POR :", "CatCertifica",
                     "IdCertifica", 86));
    v.push_back(heading(txt(97, "DEFCEDCERTIFI", 7, 3, "27", "(Número de cédula profesional) :"),
                        "27. SI EL CERTIFICANTE ES MÉDICO"));
    v.push_back(txt(98, "DEFNOMBCERTIFI", 40, 3, "28", "28. Nombre (s)       :"));
    v.push_back(txt(101, "DEFPATCERTI", 20, 3, "28", "Paterno :"));
    v.push_back(txt(102, "DEFMATCERTI", 20, 3, "28", "Materno :"));
    v.push_back(txt(119, "DEFTEL_CERT", 13, 3, "29", "29. TELÉFONO :"));
    v.push_back(txt(99, "DEFDOMCERTIFI", 80, 3, "30", "30. DOMICILIO :"));
    v.push_back(code(120, "DEFFIRMOCERT", 1, 3, "31", "31. ¿ESTÁ FIRMADO EL CERTIFICADO? :", "CatSiNo",
                     "IdSiNo", 104));
    v.push_back(msk(3, "DEFFECH_CER", SF::Date, 3, "32", "32. FECHA DE CERTIFICACIÓN :"));

    // ---- fraCertDef(4) "DEL REGISTRO CIVIL " ----
    v.push_back(followUp(heading(txt(103, "DEFOFICIAL", 10, 4, "33", "Núm.:"),
                                 "33. LA DEFUNCIÓN FUE INSCRITA EN LA OFICIALÍA O JUZGADO : ")));
    // Every registration field is follow-up, so a new record receives them from the follow-up
    // update.
    v.push_back(followUp(txt(104, "DEFLIBRONUM", 10, 4, "33", "Libro Núm.:")));
    v.push_back(followUp(txt(105, "DEFNACTARC", 10, 4, "33.1", "33.1 Acta Núm.:")));
    // The registration state again precedes its municipality 107 and locality 108.
    v.push_back(followUp(heading(place(CatK::State, 106, "DEFENT_REG", 2, 4, "34.3", "34.3 Entidad    :", 89),
                                 "34. LUGAR Y FECHA DEL REGISTRO :")));
    v.push_back(followUp(place(CatK::Municipality, 107, "DEFDEL_REG", 3, 4, "34.2", "34.2 Municipio :", 95, 106)));
    v.push_back(followUp(place(CatK::Locality, 108, "DEFLOC_REG", 4, 4, "34.1", "34.1 Localidad :", 96, 106, 107)));
    v.push_back(followUp(msk(4, "DEFFECH_REG", SF::Date, 4, "34.4", "34.4 Fecha      :")));

    // ---- the hidden box bound to no column ----
    {
        // txtdatos(111) is unbound and pushed last, as camposCertDef's header states; it belongs
        // to section 1 but stays hidden.
        FieldDef f = base(CK::Txt, 111, nullptr, 2, SF::None, 1, "", "Verificación Epidemiología:");
        f.hidden = true;
        v.push_back(f);
    }
    return v;
}

// The arrays are zero-initialised, so any index without a table entry answers nullptr from campo.
struct Index {
    const FieldDef *txt[kNumTxt] = {};
    const FieldDef *msk[kNumMsk] = {};
    const FieldDef *chk[kNumChk] = {};
    const FieldDef *label4 = nullptr;
    QHash<QString, const FieldDef *> byColumn;
};

// Built on the first call, after camposCertDef's own static, which the lambda calls. It relies on
// every table index lying within its array's size; a repeated index in one kind would keep the
// later entry. Unbound fields get no column entry, and upper-casing the key makes the column
// look-up case-insensitive.
const Index &index() {
    static const Index idx = [] {
        Index i;
        for (const FieldDef &f : camposCertDef()) {
            switch (f.kind) {
            case CK::Txt: i.txt[f.index] = &f; break;
            case CK::Msk: i.msk[f.index] = &f; break;
            case CK::Chk: i.chk[f.index] = &f; break;
            // The table holds a single Label control, so one pointer is enough.
            case CK::Label: i.label4 = &f; break;
            }
            if (f.column) i.byColumn.insert(QString::fromLatin1(f.column).toUpper(), &f);
        }
        return i;
    }();
    return idx;
}

}  // namespace

// A function-local static is initialised once, even under concurrent first calls, and lives until
// program exit, which keeps every pointer held by index() valid.
const std::vector<FieldDef> &camposCertDef() {
    static const std::vector<FieldDef> table = buildTable();
    return table;
}

// Bounds are checked here, so a negative or too-large index answers nullptr rather than reading
// outside the arrays; a Label answers only for index 4.
const FieldDef *campo(ControlKind kind, int i) {
    const Index &idx = index();
    switch (kind) {
    case CK::Txt: return (i >= 0 && i < kNumTxt) ? idx.txt[i] : nullptr;
    case CK::Msk: return (i >= 0 && i < kNumMsk) ? idx.msk[i] : nullptr;
    case CK::Chk: return (i >= 0 && i < kNumChk) ? idx.chk[i] : nullptr;
    case CK::Label: return i == 4 ? idx.label4 : nullptr;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

const FieldDef *campoPorColumna(const QString &column) {
    // The argument is upper-cased to match the hash, so "defsexo" finds DEFSEXO.
    return index().byColumn.value(column.toUpper(), nullptr);
}

// "3. SEXO :" becomes "3. SEXO". Grid boxes have empty captions, so their names come from i =
// index - 35: row i/8, entry (i/4)%2, part i%4. Index 57 gives i = 22, row 2, second entry, part
// 2: "20. Causa I  c) segunda anotación, tiempo". Other empty captions fall back to the item, so
// DEFPESOM becomes "del punto 6 (Gms.)".
QString nombreCampo(const FieldDef &f) {
    QString nombre = f.captionText().trimmed();
    while (nombre.endsWith(QLatin1Char(':'))) nombre.chop(1);
    nombre = nombre.trimmed();
    if (nombre.isEmpty() && f.kind == ControlKind::Txt && f.index >= kCausaPrimerIndice &&
        f.index < kCausaPrimerIndice + 48) {
        static const char *const partes[4] = {"descripción", "unidad de tiempo", "tiempo", "clave CIE"};
        const int i = f.index - kCausaPrimerIndice;
        nombre = QStringLiteral("20. Causa ") + causaRenglon(i / 8).trimmed() +
                 ((i / 4) % 2 ? QStringLiteral(" segunda anotación") : QString()) +
                 QStringLiteral(", ") + QString::fromUtf8(partes[i % 4]);
    }
    if (nombre.isEmpty()) nombre = QStringLiteral("del punto ") + QString::fromLatin1(f.item);
    if (!f.unitText().trimmed().isEmpty()) nombre += QLatin1Char(' ') + f.unitText().trimmed();
    return nombre;
}

// problema is written without a null check on the false paths, so a caller must pass a valid
// pointer whenever the value may not fit; it is left untouched on true.
bool cabeEnCampo(const FieldDef &f, const QString &valor, QString *problema) {
    if (f.form == StorageForm::Number) {
        const QString t = valor.trimmed();
        bool ok = false;
        double n = t.toLongLong(&ok);
        if (!ok) n = t.toDouble(&ok);
        // What reads as no number is the store's own refusal.
        if (!ok || t.isEmpty() || !std::isfinite(n)) return true;
        // Example: width 3 gives 999 and DEFTALLA_MT's width 1 gives 9; a negative value or one
        // above the cap fails, and the message quotes at most 20 characters of the input.
        const double tope = std::pow(10.0, f.width) - 1;
        if (n >= 0 && n <= tope) return true;
        *problema = QStringLiteral("El campo ") + nombreCampo(f) + QStringLiteral(" admite números de 0 a ") +
                    QString::number(qint64(tope)) + QStringLiteral(" (\"") + t.left(20) +
                    QStringLiteral("\"), verifique....");
        return false;
    }
    // A width of 0 (check boxes, unbound controls) accepts any length; size() counts UTF-16 code
    // units, and a date's "dd/mm/yyyy" is exactly its 10.
    if (f.width <= 0 || valor.size() <= f.width) return true;
    *problema = QStringLiteral("El campo ") + nombreCampo(f) + QStringLiteral(" admite a lo más ") +
                QString::number(f.width) + QStringLiteral(" caracteres (tiene ") +
                QString::number(valor.size()) + QStringLiteral("), verifique....");
    return false;
}

// Of these ten, only DEFFOLIO, DEFFECH_DEF and DEFTIPFORM appear in the field table;
// campoPorColumna answers nullptr for the rest.
const QStringList &columnasLlave() {
    static const QStringList k = {
        QStringLiteral("CEDOCAPT"),        QStringLiteral("DEFFOLIO"),
        QStringLiteral("DEFFECH_DEF"),     QStringLiteral("DEFNIVCAPT_CRE"),
        QStringLiteral("DEFINSTCAPT_CRE"), QStringLiteral("DEFEDOCAPT_CRE"),
        QStringLiteral("DEFJURCAPT_CRE"),  QStringLiteral("DEFMPOCAPT_CRE"),
        QStringLiteral("DEFCLUESCAPT_CRE"), QStringLiteral("DEFTIPFORM")};
    return k;
}

QString causaRenglon(int k) {
    static const char *const r[6] = {"I  a) ", "I  b) ", "I  c) ", "I  d) ", "II  1) ", "II  2) "};
    // An index outside 0..5 answers the empty text, which nombreCampo's call then adds as nothing.
    return (k >= 0 && k < 6) ? QString::fromLatin1(r[k]) : QString();
}

const QStringList &causaEncabezados() {
    static const QStringList h = {QStringLiteral("Descripción de las Causas Múltiples"),
                                  QStringLiteral("Tiempo"), QStringLiteral("Causa")};
    return h;
}

const QStringList &causaSubencabezados() {
    static const QStringList h = {QStringLiteral("Unidad"), QStringLiteral("Cantidad")};
    return h;
}

// Position matches FieldDef::section 0..4; kOutsideFrames (-1) has no frame text.
const QStringList &marcosCertDef() {
    static const QStringList m = {
        QStringLiteral("DEL FALLECIDO(A) "), QStringLiteral("DE LA DEFUNCIÓN "),
        QStringLiteral("MUERTES ACCIDENTALES O VIOLENTAS "), QStringLiteral("CERTIFICACIÓN "),
        QStringLiteral("DEL REGISTRO CIVIL ")};
    return m;
}

// The table holds chkOpcion 0..6, so each index in that range answers a caption; any other index
// answers the empty text.
QString chkCaption(int i) {
    const FieldDef *f = campo(ControlKind::Chk, i);
    return f ? QString::fromUtf8(f->caption) : QString();
}

}  // namespace duvo::death_record
