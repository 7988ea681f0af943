// The recoding tables of the MMDS package file and the builder's two boxes.
#include <gtest/gtest.h>

#include "mmds/package_builder.h"
#include "mmds/recoding.h"

using namespace duvo::mmds;

// Runs each field and value pair through tablaItem and recodifica. A nullptr target means the
// closed table refuses the value and returns no value at all.
TEST(MmdsRecoding, ItemTables) {
    const struct {
        const char *campo;
        const char *de;
        const char *a;  // nullptr: outside a closed table
    } casos[] = {
        {"SEXO", "0", "9"},        {"SEXO", "1", "1"},        {"SEXO", "2", "2"},
        {"SEXO", "", ""},          {"CONDIEMB", "5", "0"},    {"CONDIEMB", "8", "0"},
        {"CONDIEMB", "3", "3"},    {"PRESUNTO", "0", "9"},    {"PRESUNTO", "8", "9"},
        {"PRESUNTO", "2", "2"},    {"OCURRIO", "0", "2"},     {"OCURRIO", "8", "2"},
        {"OCURRIO", "9", "2"},     {"OCURRIO", "1", "1"},     {"LUGLESION", "00", "0"},
        {"LUGLESION", "05", "5"},  {"LUGLESION", "07", "7"},  {"LUGLESION", "08", "8"},
        {"LUGLESION", "09", "8"},  {"LUGLESION", "88", "8"},  {"LUGLESION", "99", "8"},
        {"LUGLESION", "", ""},     {"LUGLESION", "10", nullptr}, {"LUGLESION", "8", nullptr},
        {"VIOLENCIA", "00", "0"},  {"VIOLENCIA", "88", "0"},  {"VIOLENCIA", "99", "0"},
        {"VIOLENCIA", "12", "2"},  {"VIOLENCIA", "01", "1"},  {"VIOLENCIA", "11", "1"},
        {"VIOLENCIA", "13", "1"},  {"VIOLENCIA", "14", nullptr},
    };
    // For example, LUGLESION maps "09", "88" and "99" to "8". A one-digit "8" or an out-of-table
    // "10" gets no value, while an empty value passes through as empty.
    for (const auto &c : casos) {
        const auto r = recodifica(tablaItem(QString::fromLatin1(c.campo)), QString::fromLatin1(c.de));
        if (c.a) {
            // ASSERT first, because the next check dereferences the optional.
            ASSERT_TRUE(r.has_value()) << c.campo << " " << c.de;
            EXPECT_EQ(*r, QString::fromLatin1(c.a)) << c.campo << " " << c.de;
        } else {
            EXPECT_FALSE(r.has_value()) << c.campo << " " << c.de;
        }
    }
}

// Unit codes 0 to 3 become the letters H, D, M and A, and 999 becomes 98, except in years where it
// becomes 998. Units 4, 5, 8 and 9 give H with 97, empty gives empty, and an unknown unit "7"
// passes through unchanged.
TEST(MmdsRecoding, AgeTable) {
    const struct {
        const char *unidad, *valor, *letra, *nuevo;
    } casos[] = {
        {"0", "5", "H", "5"},    {"0", "999", "H", "98"}, {"1", "12", "D", "12"},
        {"1", "999", "D", "98"}, {"2", "3", "M", "3"},    {"2", "999", "M", "98"},
        {"3", "45", "A", "45"},  {"3", "999", "A", "998"}, {"4", "10", "H", "97"},
        {"5", "", "H", "97"},    {"8", "888", "H", "97"}, {"9", "999", "H", "97"},
        {"", "", "", ""},        {"7", "1", "7", "1"},
    };
    for (const auto &c : casos) {
        // The letter and the value are checked separately, so a failure points to the part that
        // went wrong.
        const Edad e = recodificaEdad(QString::fromLatin1(c.unidad), QString::fromLatin1(c.valor));
        EXPECT_EQ(e.unidad, QString::fromLatin1(c.letra)) << c.unidad << " " << c.valor;
        EXPECT_EQ(e.valor, QString::fromLatin1(c.nuevo)) << c.unidad << " " << c.valor;
    }
}

// duracion joins the value to the unit's word and keeps any leading zeros ("005 DIAS"). A 999
// becomes 000, and units 4, 5, 8 and 9 give "000 NO ESPECIFICADO" whatever the value. Two empty
// inputs give a single space.
TEST(MmdsRecoding, DurationTable) {
    const struct {
        const char *unidad, *valor, *campo;
    } casos[] = {
        {"0", "12", "12 HORAS"},    {"0", "999", "000 HORAS"},
        {"1", "5", "5 DIAS"},       {"1", "005", "005 DIAS"},
        {"2", "999", "000 MESES"},  {"3", "999", "000 AÑOS"},
        {"3", "20", "20 AÑOS"},     {"4", "30", "000 NO ESPECIFICADO"},
        {"5", "1", "000 NO ESPECIFICADO"}, {"8", "", "000 NO ESPECIFICADO"},
        {"9", "999", "000 NO ESPECIFICADO"}, {"", "", " "},
    };
    // The expected text is read with fromUtf8 because the AÑOS literals sit in UTF-8 source.
    for (const auto &c : casos)
        EXPECT_EQ(duracion(QString::fromLatin1(c.unidad), QString::fromLatin1(c.valor)),
                  QString::fromUtf8(c.campo))
            << c.unidad << " " << c.valor;
}

// Amounts from 1 to 500 are kept, with leading zeros dropped ("0050" becomes "50"). 501 empties
// the box and sets excede, while 0 empties it without setting excede.
TEST(MmdsRecoding, QuantityAndFolioBoxes) {
    bool excede = false;
    EXPECT_EQ(normalizaCantidad(QStringLiteral("500"), &excede), QStringLiteral("500"));
    EXPECT_FALSE(excede);
    EXPECT_EQ(normalizaCantidad(QStringLiteral("501"), &excede), QString());
    EXPECT_TRUE(excede);
    EXPECT_EQ(normalizaCantidad(QStringLiteral("0"), &excede), QString());
    EXPECT_FALSE(excede);
    EXPECT_EQ(normalizaCantidad(QStringLiteral("0050"), &excede), QStringLiteral("50"));
    // excede is not checked after an empty amount, since only the empty result is asserted.
    EXPECT_EQ(normalizaCantidad(QString(), &excede), QString());
    // Folios are left-padded with zeros to nine digits; one made only of zeros becomes empty.
    EXPECT_EQ(normalizaFolio(QStringLiteral("45")), QStringLiteral("000000045"));
    EXPECT_EQ(normalizaFolio(QStringLiteral("000")), QString());
    EXPECT_EQ(normalizaFolio(QStringLiteral("120000001")), QStringLiteral("120000001"));
}

// Every package field is character type with a name of at most ten characters, the dBase limit for
// field names.
TEST(MmdsRecoding, PackageLayoutHas43CharacterFields) {
    const auto &c = camposPaquete();
    ASSERT_EQ(c.size(), 43);
    int suma = 0;
    for (const auto &f : c) {
        EXPECT_EQ(f.type, 'C');
        EXPECT_LE(f.name.size(), 10);
        suma += f.length;
    }
    EXPECT_EQ(c.at(0).name, QStringLiteral("ID"));
    EXPECT_EQ(c.at(0).length, 2);
    // Field 38 is LUGLESION with width 1, matching the one-digit values its recoding table
    // produces.
    EXPECT_EQ(c.at(38).name, QStringLiteral("LUGLESION"));
    EXPECT_EQ(c.at(38).length, 1);
    EXPECT_EQ(c.at(42).name, QStringLiteral("MESREG"));
    // The sum groups repeated widths: 75 * 15 and 30 * 7 stand for fifteen 75-wide and seven
    // 30-wide fields.
    EXPECT_EQ(suma, 2 + 6 + 3 + 6 + 10 + 6 + 1 + 1 + 3 + 1 + 75 * 15 + 30 * 7 + 3 + 1 + 1 + 119 +
                        1 + 1 + 1 + 1 + 2 + 4 + 2);
}
