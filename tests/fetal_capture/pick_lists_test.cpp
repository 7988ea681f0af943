// Pick lists, the stored-code search, the integer of a text and the key filter.

#include <QSettings>

#include "fetal_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

// Loads one list and reports a failure through EXPECT, so the test goes on. Whatever was loaded is
// returned.
ListaFetal lista(QSqlDatabase db, Cargador c) {
    ListaFetal l;
    QSqlError e;
    EXPECT_TRUE(cargaLista(db, c, &l, &e)) << s(db::errorText(e));
    return l;
}

// Keys in list order, so a comparison catches both missing entries and wrong order.
QList<int> claves(const ListaFetal &l) {
    QList<int> r;
    for (const EntradaLista &e : l) r << e.clave;
    return r;
}

// Clears the affiliation setting around a test.
struct SinSetting {
    // Removing the setting on both entry and exit keeps the affiliation list at its catalogue
    // default, whatever another test left or this one sets.
    SinSetting() { QSettings().remove(QLatin1String(kSettingAfiliacionesExcluidas)); }
    ~SinSetting() { QSettings().remove(QLatin1String(kSettingAfiliacionesExcluidas)); }
};

// Every list starts with a blank entry keyed -1, followed by catalogue entries in key order. Each
// entry is shown as "code - name", where the code can differ from the key: Sexo key 1 shows "H",
// and Afiliacion key 1 shows "01". With no setting, affiliations 11 and 12 are left out.
TEST_F(FetalDb, ListsStartBlankAndFollowTheKeyOrderWithTheirShownCode) {
    SinSetting limpio;
    const struct {
        Cargador c;
        QList<int> claves;
        const char *segunda;  // text of the first catalogue entry
    } casos[] = {
        {Cargador::Sexo, {-1, 1, 2, 3}, "H - SEXO PRUEBA H"},
        {Cargador::ProductoEmbarazo, {-1, 1, 2, 3, 9}, "U - PRODUCTO UNO"},
        {Cargador::SiNoClave, {-1, 1, 2}, "S - SI"},
        {Cargador::SiNo, {-1, 1, 2, 9}, "1 - SI"},
        {Cargador::EstadoPiel, {-1, 1, 2}, "1 - PIEL A"},
        {Cargador::ParentescoAgresor, {-1, 1, 2, 3, 4, 7, 88}, "1 - PAR UNO"},
        {Cargador::ParentescoInformante, {-1, 1, 2, 3, 4, 7, 88}, "1 - PAR UNO"},
        {Cargador::Sitio, {-1, 1, 2, 3, 10}, "1 - SITIO UNO"},
        {Cargador::CertificadoPor, {-1, 1, 5}, "1 - CERTIFICA A"},
        // 13 affiliations less the 11th and 12th in key order.
        {Cargador::Afiliacion, {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}, "01 - AFIL UNO"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(defCargador(c.c).nombre);
        const ListaFetal l = lista(db, c.c);
        EXPECT_EQ(claves(l), c.claves);
        // Guarantees l[1] exists before it is read.
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l[0].texto, "");
        EXPECT_EQ(l[1].texto, QString::fromUtf8(c.segunda));
    }
    // An entry whose name is null still shows its code, followed by an empty name.
    EXPECT_EQ(lista(db, Cargador::EstadoPiel)[2].texto, "2 - ");  // a null name shows empty
}

// Every list the window loads must be known to controlFetal and must hold the blank entry plus at
// least one row. After its catalogue is emptied, the abortion list is exactly the blank entry.
TEST_F(FetalDb, EveryListTheWindowFillsLoadsAndAnEmptyCatalogueStillHasTheBlankEntry) {
    for (const QString &nombre : listasEnOrdenDeCarga()) {
        const ControlFetal *c = controlFetal(nombre);
        ASSERT_NE(c, nullptr);
        EXPECT_GE(lista(db, c->cargador).size(), 2) << s(nombre);
    }
    ASSERT_TRUE(db::exec(db, QStringLiteral("DELETE FROM TipoDeAbortos_tab")));
    EXPECT_EQ(lista(db, Cargador::Aborto), (ListaFetal{{QString(""), kEntradaVacia}}));
}

// With no setting, the left-out keys come from the catalogue: {11, 12}. A setting of {"2", "13"}
// replaces them, so 2 and 13 vanish and 11 and 12 return. An empty setting leaves nothing out: 13
// entries plus the blank entry make 14.
TEST_F(FetalDb, AffiliationsLeftOutComeFromTheSettingOrFromTheCatalogue) {
    SinSetting limpio;
    EXPECT_EQ(afiliacionesExcluidas(db), (QList<int>{11, 12}));

    QSettings().setValue(QLatin1String(kSettingAfiliacionesExcluidas), QStringList{"2", "13"});
    EXPECT_EQ(claves(lista(db, Cargador::Afiliacion)),
              (QList<int>{-1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    QSettings().setValue(QLatin1String(kSettingAfiliacionesExcluidas), QStringList{});
    EXPECT_EQ(lista(db, Cargador::Afiliacion).size(), 14);

    // A short catalogue loses nothing and never fails.
    QSettings().remove(QLatin1String(kSettingAfiliacionesExcluidas));
    // Deleting keys above 10 removes the default left-out keys as well. The load still succeeds
    // with keys 1 to 10.
    ASSERT_TRUE(db::exec(db, QStringLiteral("DELETE FROM CATDEREC WHERE CAST(LLAVEDER AS INTEGER) > 10")));
    EXPECT_EQ(claves(lista(db, Cargador::Afiliacion)), (QList<int>{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// A dropped catalogue makes cargaLista return false with a valid error, and the list keeps only
// its blank entry.
TEST_F(FetalDb, AMissingCatalogueIsAnErrorAndLeavesTheBlankEntry) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE TipoDeSexo_tds")));
    ListaFetal l;
    QSqlError e;
    EXPECT_FALSE(cargaLista(db, Cargador::Sexo, &l, &e));
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(l.size(), 1);
}

// sbBuscaValorCbo returns the position of the first entry holding the code, so 9 gives 2, not 3.
// Codes not present, such as 0 and 5, fall back to 0, which is also where -1 sits. An empty list
// gives -1.
TEST(FetalPickLists, AStoredCodeSelectsItsFirstEntryOrTheBlankOne) {
    const ListaFetal l = {{"", -1}, {"1 - A", 1}, {"9 - B", 9}, {"9 - C", 9}};
    const struct { int codigo, posicion; } casos[] = {{1, 1}, {9, 2}, {0, 0}, {-1, 0}, {5, 0}};
    for (const auto &c : casos) EXPECT_EQ(sbBuscaValorCbo(l, c.codigo), c.posicion) << c.codigo;
    EXPECT_EQ(sbBuscaValorCbo({}, 1), -1);
}

// fnValorEntero trims the text and rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
// It returns 0 for empty text, non-numbers, nan, inf and anything outside -32768..32767. "32767.6"
// rounds to 32768 and so gives 0.
TEST(FetalPickLists, IntegerOfAText) {
    const struct { const char *texto; int valor; } casos[] = {
        {"12", 12}, {"007", 7}, {"-5", -5}, {" 42 ", 42}, {"", 0}, {"   ", 0}, {"40000", 0},
        {"A1", 0}, {"2.5", 2}, {"3.5", 4}, {"32767", 32767}, {"-32768", -32768}, {"32767.6", 0},
        {"nan", 0}, {"inf", 0}};
    for (const auto &c : casos) EXPECT_EQ(fnValorEntero(QString::fromLatin1(c.texto)), c.valor) << c.texto;
}

// Each type accepts its own keys. 'E' takes digits, Backspace, and Enter (Enter also asks for a
// tab). 'D' takes a point only if the box has none yet. 'Q' beeps on a letter. 'A' takes letters
// and the accent, upper-cased when mayus is set, and refuses digits. 'X' takes a space where 'C'
// does not. 'Z' takes '¿' but refuses '%' and Escape.
TEST(FetalPickLists, KeyFilterByFieldType) {
    const QChar enter(u'\r'), retroceso(u'\b');
    const struct {
        QChar tecla;
        char tipo;
        const char *caja;
        bool mayus;
        bool pasa, tab, beep;
        QChar llega;
    } casos[] = {
        {u'7', 'E', "", false, true, false, false, u'7'},
        {u'a', 'E', "", false, false, false, false, QChar()},
        {u'.', 'E', "", false, false, false, false, QChar()},
        {retroceso, 'E', "", false, true, false, false, retroceso},
        {enter, 'E', "", false, true, true, false, enter},
        {u'7', 'e', "", false, true, false, false, u'7'},
        {u'.', 'D', "1", false, true, false, false, u'.'},
        {u'.', 'D', "1.5", false, false, false, false, QChar()},
        {u'x', 'Q', "", false, false, false, true, QChar()},
        {enter, 'Q', "", false, true, true, false, enter},
        {u'ñ', 'A', "", true, true, false, false, u'Ñ'},
        {u'´', 'A', "", false, true, false, false, u'´'},
        {u'1', 'A', "", false, false, false, false, QChar()},
        {u' ', 'X', "", false, true, false, false, u' '},
        {u' ', 'C', "", false, false, false, false, QChar()},
        {u'¿', 'Z', "", false, true, false, false, u'¿'},
        {u'%', 'Z', "", false, false, false, false, QChar()},
        {QChar(27), 'Z', "", false, false, false, false, QChar()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(1, c.tipo) + " " + QString(c.tecla).toStdString());
        const ResultadoTecla r = sbValidaTecla(c.tecla, QChar::fromLatin1(c.tipo), QString::fromLatin1(c.caja), c.mayus);
        // A key passes exactly when it is not cancelled.
        EXPECT_EQ(!r.cancelada, c.pasa);
        EXPECT_EQ(r.tabulador, c.tab);
        EXPECT_EQ(r.beep, c.beep);
        EXPECT_EQ(r.caracter, c.llega);
    }
    // The lower-case type is reported back in upper case, so 'e' acts as 'E'.
    EXPECT_EQ(sbValidaTecla(u'7', u'e', {}, false).tipo, u'E');
}

}  // namespace
}  // namespace duvo::fetal_capture::test
