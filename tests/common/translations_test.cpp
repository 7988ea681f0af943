// Qt's own dialogs speak Spanish once the program installs Qt's translations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "common/windows/application.h"

namespace {

TEST(QtTranslations, StandardDialogsSpeakSpanish) {
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
    ASSERT_TRUE(duvo::ui::installSpanishQtTranslations())
        << "Qt's Spanish translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Guardar como"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
    EXPECT_EQ(QCoreApplication::translate("QPageSetupWidget", "Paper"), QStringLiteral("Papel"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    // The other tests keep Qt's texts as they are.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// Whatever the machine's locale (the tests run under C), dates and month names
// are Mexican Spanish; numbers shown in lists and boxes keep no separators.
TEST(QtTranslations, TheProgramsLocaleIsSpanishMexico) {
    const QLocale antes;
    duvo::ui::setSpanishMexicoLocale();
    const QLocale l;
    EXPECT_EQ(l.name(), QStringLiteral("es_MX"));
    EXPECT_EQ(l.monthName(1), QStringLiteral("enero"));
    EXPECT_EQ(l.toString(QDate(2012, 3, 5), QStringLiteral("dddd d 'de' MMMM")),
              QStringLiteral("lunes 5 de marzo"));
    EXPECT_EQ(l.toString(120000001), QStringLiteral("120000001"));
    EXPECT_EQ(l.toString(2.5), QStringLiteral("2.5"));
    QLocale::setDefault(antes);
}

}  // namespace
