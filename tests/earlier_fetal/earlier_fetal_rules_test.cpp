// The earlier fetal window's field rules over a fake form: each family of
// rules as a table of cases in both outcomes, with the boxes that depend on
// them and the pickers through a scripted opener.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "earlier_fetal_fake_form.h"
#include "earlier_fetal_fixture.h"
#include "earlier_fetal/causes.h"
#include "earlier_fetal/controller.h"
#include "earlier_fetal/rule_kit.h"
#include "earlier_fetal/rules.h"

namespace duvo::earlier_fetal::test {
namespace {

using catalog::PickerAnswer;

const char *const kCatalogos[] = {
    "INSERT INTO CatSexo VALUES ('1','HOMBRE'),('2','MUJER'),('9','NO ESPECIFICADO')",
    "INSERT INTO CatEstados VALUES ('05','COAHUILA'),('99','NO ESPECIFICADO')",
    "INSERT INTO CATMPO (EDO, MPO, JUR, DESCRIP) VALUES ('05','015','03','SALTILLO'),"
    "('05','002','03','ACUNA')",
    "INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES ('05','015','0001','SALTILLO')",
    "INSERT INTO LISTADET (CAUSA, SEXO, NODEF) VALUES ('O100','F',0),('A000','A',0),"
    "('C61X','M',0),('P000','F',0),('P011','A',1),('X001','A',1)",
    "INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('A000','COLERA'),('O100','HIPERTENSION')",
    "INSERT INTO CatTipoCausaFet VALUES ('1','MATERNA'),('2','FETAL')",
    "INSERT INTO CATDEREC VALUES ('0','NINGUNA'),('1','NO SABE'),('2','IMSS')",
    "INSERT INTO CatCertificaFet VALUES ('1','MEDICO TRATANTE'),('4','AUTORIDAD')",
    "INSERT INTO CatCondMadre VALUES ('1','MURIO'),('2','VIVE')",
    "INSERT INTO CatParentesco VALUES ('05','MADRE')",
};

class EarlierFetalRules : public EarlierFetalDb {
public:
    void SetUp() override {
        EarlierFetalDb::SetUp();
        for (const char *sql : kCatalogos) {
            QSqlError e;
            ASSERT_TRUE(db::exec(db, QString::fromUtf8(sql), {}, &e)) << s(db::errorText(e));
        }
        ctl = std::make_unique<ControladorDefFetales>(forma);
        ASSERT_TRUE(ctl->abre());
        ctl->Altas();
        ASSERT_TRUE(ctl->bAlta);
        for (int k = 0; k < kSecciones; ++k) forma.habilitaMarco(k, true);
        scripted.clear();
    }
    // The operator keys a box (its descriptions follow) and leaves it.
    bool sale(int caja, const QString &texto) {
        ctl->escribe(caja, texto);
        return ctl->txtdatos_Validate(caja);
    }
    QString t(int caja) const { return forma.texto(caja); }
    bool habilitada(int caja) const { return forma.cajaHabilitada(caja); }

    std::unique_ptr<ReglasDefFetales> reglas = creaReglasDefFetales();
    ScopedOverride<ReglasDefFetales> usa{reglasDefFetalesSlot(), reglas.get()};
    catalog::ScriptedPickerOpener picker;
    FakeFormaDefFetales forma;
    std::unique_ptr<ControladorDefFetales> ctl;
};

// A numeric box left with a value: passes or is refused with that message.
struct CasoNumero {
    int caja;
    const char *valor;
    const char *mensaje;          // nullptr: passes
    const char *queda = nullptr;  // the box's text afterwards, when checked
};

TEST_F(EarlierFetalRules, NumericBoxesByTheirLimits) {
    const char *edad0 = "Las edad gestacional no puede ser 0 o ir en blanco, verifique....";
    const char *edad45 = "La edad gestacional no puede ser mayor de 45 semanas, verifique....";
    const char *peso0 = "El peso no puede ser 0 (cero) o ir en blanco, verifique....";
    const char *peso7 = "El peso no puede ser mayor de 7,000 gramos, verifique....";
    const char *hora0 = "La Hora no puede ir sin datos, por favor verifique";
    const char *hora23 = "La Hora es incorrecta, no puede ser mayor de 23, por favor verifique";
    const char *min0 = "Los minutos no pueden ir sin datos, por favor verifique";
    const char *min59 =
        "Los minutos son incorrectos, no puede ser mayor de 59, por favor verifique";
    const char *madre0 = "La edad de la madre no puede ser 0 (cero) o ir en blanco, verifique....";
    const char *madre =
        "La edad de la madre no puede ser menor de 10 o mayor de 54 años, verifique....";
    const char *vivos = "Los Nacidos Vivos no pueden ser más de 15, verifique....";
    const char *muertos = "Los Nacidos Muertos no pueden ser más de 10, verifique....";
    const CasoNumero casos[] = {
        {2, "", edad0},      {2, "0", edad0},     {2, "2a", edad0},         {2, "45", nullptr},
        {2, "46", edad45},   {3, "", peso0},      {3, "7000", nullptr},     {3, "7001", peso7},
        {3, "1x", peso0},    {11, "", hora0},     {11, "7", nullptr, "07"}, {11, "23", nullptr},
        {11, "24", hora23},  {11, "1:", hora0},   {52, "59", nullptr},      {52, "60", min59},
        {52, "", min0},      {31, "", madre0},    {31, "0", madre0},        {31, "9", madre},
        {31, "10", nullptr}, {31, "54", nullptr}, {31, "55", madre},        {31, "3O", madre0},
        {38, "15", nullptr}, {38, "16", vivos},   {38, "", nullptr},        {38, "l", vivos},
        {39, "10", nullptr}, {39, "11", muertos},
    };
    for (const CasoNumero &c : casos) {
        SCOPED_TRACE(std::to_string(c.caja) + " = '" + c.valor + "'");
        scripted.clear();
        const bool pasa = sale(c.caja, QString::fromUtf8(c.valor));
        EXPECT_EQ(pasa, c.mensaje == nullptr);
        if (c.mensaje) {
            ASSERT_TRUE(scripted.lastBox());
            EXPECT_EQ(s(scripted.lastBox()->text), c.mensaje);
            EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Defunciones Fetales"));
        } else {
            EXPECT_TRUE(scripted.messages().isEmpty());
        }
        if (c.queda) {
            EXPECT_EQ(s(t(c.caja)), c.queda);
        }
    }
}

TEST_F(EarlierFetalRules, TheFolioIsPaddedAndMustBeNew) {
    guarda(QStringLiteral("000000777"));
    for (const char *malo : {"", "0", "000", "12A"}) {
        scripted.clear();
        EXPECT_FALSE(sale(kFolio, QString::fromUtf8(malo))) << malo;
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Information);
    }
    scripted.clear();
    EXPECT_FALSE(sale(kFolio, QStringLiteral("777")));
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(scripted.lastMessage(),
              QStringLiteral("El Folio del Certificado de Muerte Fetal ya existe, verifique por "
                             "favor..."));
    EXPECT_TRUE(sale(kFolio, QStringLiteral("123")));
    EXPECT_EQ(t(kFolio), QStringLiteral("000000123"));

    // While a stored row is changed the folio is not checked.
    ctl->bAlta = false;
    ctl->bCambiosFetales = true;
    EXPECT_TRUE(sale(kFolio, QStringLiteral("0")));
    // Outside the edit state no rule runs.
    ctl->bCambiosFetales = false;
    EXPECT_TRUE(sale(2, QString()));
}

TEST_F(EarlierFetalRules, TheGestationalAgeChoosesAbortionOrBirth) {
    EXPECT_TRUE(sale(2, QStringLiteral("20")));
    EXPECT_TRUE(habilitada(18));
    EXPECT_FALSE(habilitada(19));
    EXPECT_EQ(t(19), QStringLiteral("88"));
    EXPECT_EQ(forma.etiqueta(54), QStringLiteral("20"));
    EXPECT_FALSE(ctl->bSinAvanceParto);
    EXPECT_FALSE(ctl->bLlenadoAutomatico);

    EXPECT_TRUE(sale(2, QStringLiteral("23")));
    EXPECT_TRUE(habilitada(19));
    EXPECT_EQ(t(19), QString());  // "88" goes
    EXPECT_FALSE(habilitada(18));
    EXPECT_EQ(t(18), QStringLiteral("8"));

    EXPECT_TRUE(sale(2, QStringLiteral("22")));
    EXPECT_EQ(t(18), QString());  // "8" goes
    EXPECT_TRUE(habilitada(18));

    // 46: refused after the birth boxes were set; the advance stays held.
    EXPECT_FALSE(sale(2, QStringLiteral("46")));
    EXPECT_EQ(t(18), QStringLiteral("8"));
    EXPECT_TRUE(habilitada(19));
    EXPECT_TRUE(ctl->bSinAvanceParto);
    EXPECT_EQ(forma.etiqueta(54), QStringLiteral("22"));
}

// A date typed as day, month and year, then its year box left.
struct CasoFecha {
    const char *dia, *mes, *anio;
    int deja;  // the box left: 8 day, 9 month, 10 year
    bool pasa;
    const char *mensaje;  // nullptr: none
    const char *queda;    // day/month/year afterwards
    bool desconocida;     // bFechaDesconocida afterwards
    int foco = -1;        // the box that gets the focus, when one does
};

TEST_F(EarlierFetalRules, DatesWithTheirUnknownParts) {
    const char *dia = "Dia incorrecto, por favor verifique";
    const char *mes = "Mes incorrecto, por favor verifique";
    const char *anio = "Año incorrecto, por favor verifique";
    const CasoFecha casos[] = {
        {"5", "3", "2025", 8, true, nullptr, "05/3/2025", false},
        {"32", "", "", 8, false, dia, "32//", false},
        {"0", "", "", 8, false, dia, "0//", false},
        {"1a", "", "", 8, false, dia, "1a//", false},
        {"99", "", "", 8, true, nullptr, "99/99/9999", true},
        {"05", "13", "", 9, false, mes, "05/13/", false},
        {"05", "7", "", 9, true, nullptr, "05/07/", true},
        {"", "99", "", 9, true, nullptr, "99/99/9999", true},
        {"05", "03", "9999", 10, true, nullptr, "99/99/9999", true},
        {"99", "99", "2010", 10, false, anio, "99/99/2010", false},
        {"05", "03", "", 10, false, anio, "05/03/", false},
        {"31", "04", "2025", 10, true, "Dia incorrecto, por favor verifique", "31/04/2025", false,
         8},
        {"15", "02", "1700", 10, false, anio, "15/02/1700", false, 10},
        {"05", "03", "2025", 10, true, nullptr, "05/03/2025", false},
    };
    for (const CasoFecha &c : casos) {
        SCOPED_TRACE(std::string(c.dia) + "/" + c.mes + "/" + c.anio);
        scripted.clear();
        ctl->bFechaDesconocida = true;
        forma.foco = -1;
        forma.textos[56] = QString::fromUtf8(c.dia);
        forma.textos[57] = QString::fromUtf8(c.mes);
        forma.textos[58] = QString::fromUtf8(c.anio);
        // The certification date's boxes follow the same rules as the expulsion's.
        EXPECT_EQ(ctl->txtdatos_Validate(c.deja + 48), c.pasa);
        EXPECT_EQ(s(t(56) + "/" + t(57) + "/" + t(58)), c.queda);
        if (c.mensaje)
            EXPECT_EQ(s(scripted.lastMessage()), c.mensaje);
        else
            EXPECT_TRUE(scripted.messages().isEmpty());
        if (c.deja == 10 || !c.pasa) {
            EXPECT_EQ(ctl->bFechaDesconocida, c.desconocida);
        }
        if (c.foco >= 0) {
            EXPECT_EQ(forma.foco, c.foco + 48);
        }
    }
    // A blank day leaves the flag alone.
    ctl->bFechaDesconocida = true;
    EXPECT_FALSE(sale(8, QString()));
    EXPECT_TRUE(ctl->bFechaDesconocida);
}

TEST_F(EarlierFetalRules, AnUnknownCodeOpensTheGenericPicker) {
    // Blank sex: the status text and the picker on CatSexo; the choice goes in.
    QString estadoAlAbrir;
    picker.onOpen = [&](const catalog::PickerSetup &) { estadoAlAbrir = scripted.status(); };
    picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("2")));
    EXPECT_FALSE(sale(1, QString()));
    ASSERT_TRUE(picker.last());
    EXPECT_EQ(picker.last()->requestCode, 200);
    EXPECT_TRUE(picker.last()->source.select.contains(QStringLiteral("CatSexo")));
    EXPECT_EQ(estadoAlAbrir, QStringLiteral("Cve. Inexistente"));
    EXPECT_EQ(scripted.status(), QString());
    EXPECT_EQ(t(1), QStringLiteral("2"));
    EXPECT_EQ(forma.etiqueta(16), QStringLiteral("MUJER"));
    EXPECT_TRUE(ctl->txtdatos_Validate(1));  // the chosen key passes

    // A code not in the catalogue, then a cancelled picker: the box keeps it.
    EXPECT_FALSE(sale(1, QStringLiteral("7")));
    EXPECT_EQ(t(1), QStringLiteral("7"));
    // A label still empty counts as unknown.
    forma.textos[1] = QStringLiteral("1");
    forma.etiquetas[16] = QString();
    EXPECT_FALSE(ctl->txtdatos_Validate(1));
    EXPECT_EQ(picker.opened.size(), 3);
}

// A known code of a box that opens or closes another.
struct CasoDependiente {
    int caja;
    const char *codigo;
    int otra;
    bool habilitada;
    const char *queda;  // the other box's text afterwards
};

TEST_F(EarlierFetalRules, KnownCodesOpenOrCloseTheirDependentBoxes) {
    const CasoDependiente casos[] = {
        {41, "0", 72, false, ""}, {41, "1", 72, false, ""}, {41, "2", 72, true, "AF123"},
        {45, "4", 46, false, ""}, {45, "1", 46, true, ""},  {47, "1", 66, true, ""},
        {47, "2", 66, false, ""},
    };
    for (const CasoDependiente &c : casos) {
        SCOPED_TRACE(std::to_string(c.caja) + " = " + c.codigo);
        forma.textos[c.otra] = QStringLiteral("AF123");
        forma.habilitaCaja(c.otra, !c.habilitada);
        EXPECT_TRUE(sale(c.caja, QString::fromUtf8(c.codigo)));
        EXPECT_EQ(habilitada(c.otra), c.habilitada);
        EXPECT_EQ(s(t(c.otra)), c.queda);
    }
    EXPECT_TRUE(picker.opened.isEmpty());
    // The kinship is padded before its code is checked.
    EXPECT_TRUE(sale(51, QStringLiteral("5")));
    EXPECT_EQ(t(51), QStringLiteral("05"));
}

TEST_F(EarlierFetalRules, PlacesArePaddedLookedUpAndFilled) {
    // The state box of the residence: 99 fills municipality and locality.
    EXPECT_TRUE(sale(34, QStringLiteral("99")));
    EXPECT_EQ(t(35), QStringLiteral("999"));
    EXPECT_EQ(t(36), QStringLiteral("9999"));
    // Padded before the look-up in both places.
    EXPECT_TRUE(sale(34, QStringLiteral("5")));
    EXPECT_EQ(t(34), QStringLiteral("05"));
    for (int mpo : {14, 35}) {
        EXPECT_TRUE(sale(mpo, QStringLiteral("15")));
        EXPECT_EQ(t(mpo), QStringLiteral("015"));
        EXPECT_TRUE(sale(mpo + 1, QStringLiteral("1")));
        EXPECT_EQ(t(mpo + 1), QStringLiteral("0001"));
        EXPECT_EQ(forma.etiqueta(mpo == 14 ? 22 : 48), QStringLiteral("SALTILLO"));
    }
    // Unknown: the picker on the state's municipalities; the choice goes in.
    picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("002")));
    EXPECT_FALSE(sale(35, QStringLiteral("7")));
    EXPECT_EQ(picker.last()->windowName, QStringLiteral("frmSelCatMpos"));
    EXPECT_EQ(t(35), QStringLiteral("002"));
    EXPECT_TRUE(ctl->txtdatos_Validate(35));
    EXPECT_EQ(forma.etiqueta(49), QStringLiteral("ACUNA"));
    // A municipality with the state blank: no message, the focus goes to the state.
    forma.textos[34] = QString();
    EXPECT_TRUE(sale(35, QStringLiteral("015")));
    EXPECT_EQ(forma.foco, 34);
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// A cause code left in a box with the product's sex.
struct CasoCausa {
    const char *sexo;
    int caja;
    const char *codigo;
    bool pasa;  // false: the ICD-10 picker opens
};

TEST_F(EarlierFetalRules, CausesAreCheckedForTheProductsSex) {
    const CasoCausa casos[] = {
        {"0", 21, "ZZZZ", true},  {"1", 21, "O100", false}, {"2", 21, "O100", true},
        {"1", 29, "A000", true},  {"1", 29, "P000", true},  {"2", 25, "C61X", false},
        {"9", 27, "C61X", false}, {"9", 27, "A000", true},  {"9", 59, "P000", true},
        {"1", 29, "P011", false}, {"2", 29, "X001", false}, {"0", 29, "X001", true},
    };
    int alMostrar = -1;
    picker.onOpen = [&](const catalog::PickerSetup &) { alMostrar = scripted.busy_; };
    for (const CasoCausa &c : casos) {
        SCOPED_TRACE(std::string(c.sexo) + " " + std::to_string(c.caja) + " " + c.codigo);
        forma.textos[1] = QString::fromUtf8(c.sexo);
        const int antes = int(picker.opened.size());
        EXPECT_EQ(sale(c.caja, QString::fromUtf8(c.codigo)), c.pasa);
        EXPECT_EQ(int(picker.opened.size()), antes + (c.pasa ? 0 : 1));
        if (!c.pasa) {
            EXPECT_EQ(picker.last()->windowName, QStringLiteral("frmListadet"));
            // The hourglass while it loads, the ordinary pointer once it is shown.
            EXPECT_TRUE(picker.last()->hourglassWhileLoading);
            EXPECT_EQ(alMostrar, 0);
        }
    }
    EXPECT_TRUE(scripted.messages().isEmpty());

    // A choice in the picker goes into the code box.
    forma.textos[1] = QStringLiteral("1");
    catalog::PickedRow fila;
    fila.key = QStringLiteral("A000");
    picker.answers.enqueue(PickerAnswer::given(fila));
    EXPECT_FALSE(sale(23, QStringLiteral("O100")));
    EXPECT_EQ(t(23), QStringLiteral("A000"));
    EXPECT_TRUE(ctl->txtdatos_Validate(23));

    // Blank and short codes.
    for (int caja : {21, 23, 25, 27, 59, 29}) {
        scripted.clear();
        EXPECT_FALSE(sale(caja, QStringLiteral("A00"))) << caja;
        EXPECT_EQ(scripted.lastMessage(),
                  QStringLiteral("La causa debe ser de 4 dígitos, verifique por favor....."));
    }
    EXPECT_FALSE(sale(29, QString()));
    EXPECT_EQ(scripted.lastMessage(),
              QStringLiteral("La Causa Básica no puede ir sin datos, verifique por favor....."));
    EXPECT_FALSE(sale(24, QStringLiteral("  ")));
    EXPECT_EQ(scripted.lastMessage(),
              QStringLiteral("La descripción de la causa no puede ir sin datos, verifique por "
                             "favor....."));
}

TEST_F(EarlierFetalRules, CauseRowsEnableAndEmptyTheirBoxes) {
    forma.textos[1] = QStringLiteral("2");
    // The first cause blank: its boxes are disabled and keep their texts.
    forma.textos[22] = QStringLiteral("DESC A");
    forma.textos[61] = QStringLiteral("1");
    EXPECT_FALSE(sale(21, QString()));
    EXPECT_FALSE(habilitada(22));
    EXPECT_FALSE(habilitada(61));
    EXPECT_EQ(t(22), QStringLiteral("DESC A"));
    EXPECT_TRUE(sale(21, QStringLiteral("O100")));
    EXPECT_TRUE(habilitada(22));
    EXPECT_EQ(t(22), QStringLiteral("DESC A"));

    // A further cause blank: disabled and emptied, the focus moves on.
    forma.textos[24] = QStringLiteral("DESC B");
    EXPECT_TRUE(sale(23, QString()));
    EXPECT_FALSE(habilitada(24));
    EXPECT_FALSE(habilitada(62));
    EXPECT_EQ(t(24), QString());

    // A new valid code empties its row; leaving it again unchanged keeps
    // what was typed since.
    forma.textos[26] = QStringLiteral("DESC C");
    forma.textos[63] = QStringLiteral("2");
    EXPECT_TRUE(sale(25, QStringLiteral("A000")));
    EXPECT_TRUE(habilitada(26));
    EXPECT_EQ(t(26), QString());
    EXPECT_EQ(t(63), QString());
    forma.textos[26] = QStringLiteral("DESC C");
    EXPECT_TRUE(ctl->txtdatos_Validate(25));
    EXPECT_EQ(t(26), QStringLiteral("DESC C"));

    // A code that fails the sex check keeps the focus after the picker, box
    // 23 included.
    EXPECT_FALSE(sale(23, QStringLiteral("C61X")));
    EXPECT_TRUE(habilitada(24));
}

TEST_F(EarlierFetalRules, AChangedRecordKeepsTheDescriptionsOfItsStoredCauses) {
    QSqlError e;
    ASSERT_TRUE(db::exec(db,
                         QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, PRODSEXO, FETCAUSAB, "
                                        "FETCAUSAB_DESC) VALUES ('000000555','2','A000','DESC')"),
                         {}, &e));
    ctl = std::make_unique<ControladorDefFetales>(forma);
    ASSERT_TRUE(ctl->abre());
    ctl->Cambios();
    ASSERT_TRUE(ctl->bCambiosFetales);
    EXPECT_TRUE(ctl->txtdatos_Validate(23));
    EXPECT_EQ(t(24), QStringLiteral("DESC"));
}

TEST(EarlierFetalChecks, HourTextsAndRepeatedCauses) {
    ui::ScriptedUi scripted;
    struct {
        const char *hora;
        bool invalida;
    } const horas[] = {{"23:59", false}, {"00:00", false}, {"2400", true}, {"25:00", true},
                       {"AB:00", true},  {"", true},       {"12:60", true}};
    for (const auto &h : horas) {
        scripted.clear();
        EXPECT_EQ(ValidaHora(QString::fromUtf8(h.hora)), h.invalida) << h.hora;
        EXPECT_EQ(scripted.messages().size(), h.invalida ? 1 : 0) << h.hora;
    }
    EXPECT_EQ(scripted.lastMessage(),
              QStringLiteral("Hora inválida, verifique por favor...\rFormato: HH:MM"));

    FakeFormaDefFetales forma;
    ControladorDefFetales c(forma);
    forma.textos = {{21, "A000"}, {23, "B000"}, {25, "C000"},
                    {27, "D000"}, {59, "E000"}, {29, "A000"}};
    EXPECT_FALSE(ChecaCausaDobleFet(c, 23));
    EXPECT_FALSE(ChecaCausaDobleFet(c, 29));  // not compared with rows I a) and I b)
    forma.textos[27] = QStringLiteral("B000");
    EXPECT_TRUE(ChecaCausaDobleFet(c, 23));
    forma.textos[59] = QStringLiteral("A000");
    EXPECT_TRUE(ChecaCausaDobleFet(c, 29));
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
