// The program speaks Spanish whatever the machine's locale.
#include "app/main/arranque/Espanol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>

TEST(Espanol, LosDialogosDeQtYLosWidgetsHablanEspanolBajoUnaConfiguracionInglesa)
{
    // The default is set to US English first, so a Spanish result can only come from PonerEspanol
    // and not from the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // ASSERT stops the test when PonerEspanol returns false, and its message names the package
    // that holds Qt's own translation files.
    ASSERT_TRUE(q47::app::PonerEspanol(*QApplication::instance())) << "faltan las traducciones de Qt (qt6-translations-l10n)";
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    // The widget is built after the call, so it takes the new default locale, and its month names
    // show that the default really changed.
    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().monthName(12), "diciembre");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Ver en:");
}
